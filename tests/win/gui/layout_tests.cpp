// Where docked controls sit, as their visibility changes, how a dragged form snaps to the
// edges of the work area, and how a form is kept inside it.
#include "gui_test_support.h"

#include "platform/win32/gui/display_scale.h"
#include "platform/win32/gui/screen_snap.h"

namespace kelvora::guitest {
namespace {

using gui::Dock;
using gui::Kind;

// The wizard's background panel in small: a title and a warning docked at the top, a footer
// docked at the bottom and two notes above it that take turns.
enum Id : int { kPanel = 1, kTitle, kFooter, kNextNote, kWarning, kWaitNote, kFixed };

// A docked label takes its height from `rect`, but its width is the panel's less the side margins:
// 600 - 3 - 3 = 594 for the title, 600 - 20 - 20 = 560 for the warning. Margins are left, top,
// right, bottom. The order of the list matters too, since controls docked to the same edge stack
// in it.
gui::FormSpec DockedLabels() {
  return FormWith(
      {
          {.id = kPanel,
           .kind = Kind::kGradientPanel,
           .rect = {0, 0, 600, 400},
           .background = gui::colors::kWhite,
           .gradientTo = gui::colors::kGray,
           .dock = Dock::kClient},
          {.id = kTitle,
           .parentId = kPanel,
           .rect = {0, 0, 0, 13},
           .text = u"Title",
           .dock = Dock::kTop,
           .margins = {3, 10, 3, 25}},
          {.id = kFooter,
           .parentId = kPanel,
           .rect = {0, 0, 0, 13},
           .text = u"Footer",
           .dock = Dock::kBottom,
           .margins = {3, 3, 3, 3}},
          {.id = kNextNote,
           .parentId = kPanel,
           .rect = {0, 0, 0, 13},
           .text = u"Next",
           .dock = Dock::kBottom,
           .margins = {3, 0, 3, 10}},
          {.id = kWarning,
           .parentId = kPanel,
           .rect = {0, 0, 0, 26},
           .text = u"Warning",
           .wordWrap = true,
           .dock = Dock::kTop,
           .margins = {20, 0, 20, 3}},
          {.id = kWaitNote,
           .parentId = kPanel,
           .rect = {0, 0, 0, 13},
           .text = u"Wait",
           .visible = false,
           .dock = Dock::kBottom,
           .margins = {3, 0, 3, 10}},
          {.id = kFixed, .parentId = kPanel, .rect = {240, 368, 121, 13}, .text = u"Fixed"},
      },
      600, 400);
}

struct Placement {
  int id;
  gui::Rect rect;
};

// One change of visibility and where it leaves the controls. `expected` may name just some of
// them; the others are not checked.
struct DockCase {
  const char* name;
  std::vector<int> hidden;  // after creation
  std::vector<int> shown;   // after that
  std::vector<Placement> expected;
};
// Found by GoogleTest through the argument's namespace; without it a failing case would be printed
// as raw bytes.
void PrintTo(const DockCase& c, std::ostream* out) { *out << c.name; }

class DockingTest : public GuiTest, public ::testing::WithParamInterface<DockCase> {};

TEST_P(DockingTest, DockedControlsStackAtTheirEdgesAndHiddenOnesTakeNoRoom) {
  const auto form = Create(DockedLabels());
  // Hiding comes first, so an id in both lists is hidden and then shown again, as the last case
  // does with the title.
  for (int id : GetParam().hidden) form->SetVisible(id, false);
  for (int id : GetParam().shown) form->SetVisible(id, true);
  for (const Placement& p : GetParam().expected) {
    SCOPED_TRACE("control " + std::to_string(p.id));
    // The warning starts at 10 + 13 + 25 = 48, below the title and its margins. With both notes
    // shown the second goes to 358 - 10 - 13 = 335. With the footer hidden the note drops to 400 -
    // 10 - 13 = 377, and with the title hidden the warning rises to its own top margin, 0.
    EXPECT_EQ(RectInParent(Descendant(Window(*form), p.id)), p.rect);
  }
}

// Footer: 400 - 3 - 13 = 384. A note above it: 384 - 3 - 10 - 13 = 358.
INSTANTIATE_TEST_SUITE_P(
    Visibility, DockingTest,
    ::testing::Values(
        DockCase{"AsCreated",
                 {},
                 {},
                 {{kPanel, {0, 0, 600, 400}},
                  {kTitle, {3, 10, 594, 13}},
                  {kWarning, {20, 48, 560, 26}},
                  {kFooter, {3, 384, 594, 13}},
                  {kNextNote, {3, 358, 594, 13}},
                  {kFixed, {240, 368, 121, 13}}}},
        DockCase{"TheOtherNoteTakesTheSamePlace",
                 {kNextNote},
                 {kWaitNote},
                 {{kWaitNote, {3, 358, 594, 13}}, {kFooter, {3, 384, 594, 13}}}},
        DockCase{"BothNotesStackInCreationOrder",
                 {},
                 {kWaitNote},
                 {{kNextNote, {3, 358, 594, 13}}, {kWaitNote, {3, 335, 594, 13}}}},
        DockCase{"AHiddenFooterLetsTheNoteDown", {kFooter}, {}, {{kNextNote, {3, 377, 594, 13}}}},
        DockCase{"AHiddenTitleLetsTheWarningUp", {kTitle}, {}, {{kWarning, {20, 0, 560, 26}}}},
        DockCase{"ShownAgainTheTitlePushesItBack",
                 {kTitle},
                 {kTitle},
                 {{kTitle, {3, 10, 594, 13}}, {kWarning, {20, 48, 560, 26}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GuiTest, AClientDockedPanelFillsWhatTheOthersLeave) {
  const auto form = Create(FormWith(
      {
          {.id = 1, .kind = Kind::kPanel, .rect = {0, 0, 0, 40}, .dock = Dock::kTop},
          {.id = 2,
           .kind = Kind::kPanel,
           .rect = {},
           .dock = Dock::kClient,
           .margins = {5, 5, 5, 5}},
          {.id = 3, .kind = Kind::kPanel, .rect = {0, 0, 0, 30}, .dock = Dock::kBottom},
      },
      300, 200));
  // Top: 40 + 5 = 45. Height: 200 - 40 - 30 - 5 - 5 = 120. The bottom panel comes after the client
  // one in the list and still gets its room, so the client panel is sized after the other docked
  // ones.
  EXPECT_EQ(RectInParent(Descendant(Window(*form), 2)), (gui::Rect{5, 45, 290, 120}));
  // Without the bottom panel its 30 pixels go to the client panel: 120 + 30 = 150.
  form->SetVisible(3, false);
  EXPECT_EQ(RectInParent(Descendant(Window(*form), 2)), (gui::Rect{5, 45, 290, 150}));
}

TEST_F(GuiTest, MovingADockedControlLeavesItWhereDockingPutsIt) {
  const auto form = Create(DockedLabels());
  form->Move(kFooter, 100, 100);
  EXPECT_EQ(RectInParent(Descendant(Window(*form), kFooter)), (gui::Rect{3, 384, 594, 13}));
}

// The work area 0,0 - 1000,700; the window 200 x 100.
struct SnapCase {
  const char* name;
  POINT proposed;  // top-left corner
  POINT snapped;
};
void PrintTo(const SnapCase& c, std::ostream* out) { *out << c.name; }

// SnapToEdges takes and returns plain rectangles, so the cases need neither a form nor an
// application window.
class ScreenSnapTest : public ::testing::TestWithParam<SnapCase> {};

TEST_P(ScreenSnapTest, EdgesWithinTenPixelsOfTheWorkAreaSnapToIt) {
  const RECT work = {0, 0, 1000, 700};
  const POINT p = GetParam().proposed;
  // Worked for a 200 x 100 window: a left edge at 10 snaps to 0 and at 11 it stays, so ten is
  // still within reach. At 795 the right edge is 995, 5 short of 1000, so the left becomes 1000 -
  // 200 = 800. At a top of 609 the bottom is 709, 9 past 700, and the top becomes 600.
  const RECT snapped =
      platform::win32::forms::SnapToEdges(RECT{p.x, p.y, p.x + 200, p.y + 100}, work);
  EXPECT_EQ(snapped.left, GetParam().snapped.x);
  EXPECT_EQ(snapped.top, GetParam().snapped.y);
  EXPECT_EQ(snapped.right - snapped.left, 200);
  EXPECT_EQ(snapped.bottom - snapped.top, 100);
}

INSTANTIATE_TEST_SUITE_P(Edges, ScreenSnapTest,
                         ::testing::Values(SnapCase{"FarFromEveryEdge", {300, 300}, {300, 300}},
                                           SnapCase{"NearTheLeft", {10, 300}, {0, 300}},
                                           SnapCase{"JustOutOfReach", {11, 300}, {11, 300}},
                                           SnapCase{"PastTheLeft", {-10, 300}, {0, 300}},
                                           SnapCase{"NearTheRight", {795, 300}, {800, 300}},
                                           SnapCase{"NearTheTop", {300, 7}, {300, 0}},
                                           SnapCase{"NearTheBottom", {300, 609}, {300, 600}},
                                           SnapCase{"IntoACorner", {-4, 604}, {0, 600}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GuiTest, OnlyAFormThatSnapsChangesTheRectangleItIsDraggedTo) {
  for (bool snaps : {true, false}) {
    SCOPED_TRACE(snaps ? "snapping" : "not snapping");
    gui::FormSpec dialog = FormWith({}, 200, 100);
    dialog.snapToScreenEdges = snaps;
    const auto form = Create(dialog);
    RECT work = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // The left edge is 6 pixels from the work area's, within the reach of ten, while the top is
    // 100 away, so snapping shows in `left`.
    RECT dragged = {work.left + 6, work.top + 100, work.left + 206, work.top + 200};
    // WM_MOVING passes a pointer to the drag rectangle in screen coordinates, which the window may
    // rewrite. It has to be sent, not posted, so that the answer is in `dragged` when the call
    // returns.
    SendMessageW(Window(*form), WM_MOVING, WMSZ_LEFT, reinterpret_cast<LPARAM>(&dragged));
    EXPECT_EQ(dragged.left, snaps ? work.left : work.left + 6);
    EXPECT_EQ(dragged.right - dragged.left, 200);
  }
}

// The work area 0,0 - 1000,700 (a task bar below it); the window at the given corner.
struct InsideCase {
  const char* name;
  RECT window;
  POINT placed;  // top-left corner; the size never changes
};
void PrintTo(const InsideCase& c, std::ostream* out) { *out << c.name; }

class KeptInsideTest : public ::testing::TestWithParam<InsideCase> {};

TEST_P(KeptInsideTest, AWindowIsMovedAtItsSizeIntoTheWorkArea) {
  const RECT work = {0, 0, 1000, 700};
  const RECT& window = GetParam().window;
  // A window under the task bar, 200 high at 650, moves up to 700 - 200 = 500; one 300 wide at 900
  // moves left to 1000 - 300 = 700. One 800 high cannot fit: lining up the bottom would put its
  // top at -100, so the top edge wins at 0.
  const RECT placed = platform::win32::forms::KeptInside(window, work);
  EXPECT_EQ(placed.left, GetParam().placed.x);
  EXPECT_EQ(placed.top, GetParam().placed.y);
  EXPECT_EQ(placed.right - placed.left, window.right - window.left);
  EXPECT_EQ(placed.bottom - placed.top, window.bottom - window.top);
}

INSTANTIATE_TEST_SUITE_P(
    Placements, KeptInsideTest,
    ::testing::Values(InsideCase{"AlreadyInside", {100, 100, 400, 300}, {100, 100}},
                      InsideCase{"TouchingEveryEdge", {0, 0, 1000, 700}, {0, 0}},
                      InsideCase{"OffTheLeftAndTop", {-50, -20, 250, 180}, {0, 0}},
                      InsideCase{"UnderTheTaskBar", {100, 650, 400, 850}, {100, 500}},
                      InsideCase{"OffTheRight", {900, 100, 1200, 300}, {700, 100}},
                      // Larger than the work area: its caption and left side stay on it.
                      InsideCase{"TallerThanTheWorkArea", {100, 50, 400, 850}, {100, 0}},
                      InsideCase{"WiderAndTaller", {-300, 300, 1300, 1200}, {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// A form is centred on the screen; one larger than the work area starts at its top-left corner
// rather than with its caption off the screen.
TEST_F(GuiTest, AFormLargerThanTheWorkAreaStartsInsideIt) {
  RECT work = {};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int dpi = static_cast<int>(platform::win32::forms::DpiAtPoint(POINT{0, 0}));
  // Form sizes count in units of 1/96 inch, so the work area in pixels is converted first; the
  // extra 200 makes the form larger than it. At 144 dpi a width of 1920 becomes 1920 * 96 / 144 +
  // 200 = 1480 units, or 2220 pixels.
  const auto big = Create(FormWith({}, (work.right - work.left) * 96 / dpi + 200,
                                   (work.bottom - work.top) * 96 / dpi + 200));
  RECT frame = {};
  GetWindowRect(Window(*big), &frame);
  EXPECT_EQ(frame.left, work.left);
  EXPECT_EQ(frame.top, work.top);

  const auto small = Create(FormWith({}, 200, 100));
  GetWindowRect(Window(*small), &frame);
  EXPECT_GE(frame.left, work.left);
  EXPECT_GE(frame.top, work.top);
  EXPECT_LE(frame.right, work.right);
  EXPECT_LE(frame.bottom, work.bottom);
}

}  // namespace
}  // namespace kelvora::guitest
