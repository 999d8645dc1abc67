// What a shown form paints, read back pixel by pixel from the controls' own device contexts:
// labels and flat check boxes show the background they sit on, pictures are blended through
// their alpha channel, a bevel is lowered; and no GDI+ comes into the process for it.
#include "gui_test_support.h"

#include <cstdlib>

#include "test_resources.h"

namespace kelvora::guitest {
namespace {

using gui::Kind;

enum Id : int {
  kPlainLabel = 1,
  kRtlLabel,
  kSign,
  kBevel,
  kPanel,
  kPanelLabel,
  kProbe,
  kFlatCheck,
  kRadios,
};

// The form's colour, another one for each test: a part left unpainted would show what an
// earlier form left in memory, and must not pass for painted.
COLORREF NextGround() {
  static int count = 0;
  ++count;
  return RGB(0, 128, (count * 16) % 256);
}

gui::FormSpec PaintedForm(COLORREF ground) {
  gui::FormSpec form = FormWith(
      {
          {.id = kPlainLabel, .rect = {10, 10, 100, 13}, .text = u"ab"},
          {.id = kRtlLabel, .rect = {10, 30, 100, 13}, .text = u"ab", .rtlReading = true},
          {.id = kSign,
           .kind = Kind::kImage,
           .rect = {10, 60, 48, 48},
           .pictureResource = IDB_TEST_ERROR_SIGN},
          {.id = kBevel, .kind = Kind::kBevel, .rect = {10, 180, 100, 5}},
          {.id = kRadios,
           .kind = Kind::kRadioGroup,
           .rect = {10, 110, 130, 60},
           .text = u"Language",
           .items = {u"One", u"Two"},
           .columns = 2,
           .itemIndex = 0},
          {.id = kPanel,
           .kind = Kind::kGradientPanel,
           .rect = {150, 0, 150, 200},
           .background = gui::colors::kWhite,
           .gradientTo = gui::colors::kGray,
           .borderColor = gui::colors::kGray},
          {.id = kPanelLabel, .parentId = kPanel, .rect = {10, 50, 100, 13}, .text = u"x"},
          {.id = kProbe,
           .parentId = kPanel,
           .kind = Kind::kImage,
           .rect = {10, 100, 4, 2},
           .pictureResource = IDR_TEST_ALPHA_PROBE_PNG},
          {.id = kFlatCheck,
           .parentId = kPanel,
           .kind = Kind::kOfficeCheckBox,
           .rect = {10, 130, 120, 20},
           .text = u"Run",
           .checked = true},
      },
      300, 200);
  form.color = gui::Rgb(GetRValue(ground), GetGValue(ground), GetBValue(ground));
  form.doubleBuffered = true;
  return form;
}

// Channels within `tolerance` of each other.
bool Near(COLORREF a, COLORREF b, int tolerance = 2) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
         std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

std::string Hex(COLORREF c) {
  char text[16];
  snprintf(text, sizeof(text), "#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
  return text;
}

// Whether anything but `ground` is painted in the rectangle of `window`'s client area.
bool InkIn(HWND window, RECT area, COLORREF ground) {
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      if (PixelAt(window, x, y) != ground) return true;
    }
  }
  return false;
}

class PaintingTest : public GuiTest {
 protected:
  PaintingTest()
      : ground_(NextGround()), form_(Create(PaintedForm(ground_))), window_(Window(*form_)) {
    form_->Show();
    Pump();
    form_->Repaint();
  }
  void TearDown() override {
    ShowWindow(window_, SW_HIDE);
    GuiTest::TearDown();
  }

  HWND Control(int id) const { return Descendant(window_, id); }
  // The panel's own pixel at a point of one of its children.
  COLORREF PanelBehind(int id, int x, int y) const {
    POINT point = {x, y};
    MapWindowPoints(Control(id), Control(kPanel), &point, 1);
    return PixelAt(Control(kPanel), 2, point.y);  // the gradient runs top to bottom
  }

  COLORREF ground_;
  std::unique_ptr<gui::Form> form_;
  HWND window_;
};

TEST_F(PaintingTest, LabelsShowTheFormOrPanelBehindThem) {
  EXPECT_EQ(Hex(PixelAt(Control(kPlainLabel), 90, 6)), Hex(ground_));
  EXPECT_TRUE(InkIn(Control(kPlainLabel), {0, 0, 20, 13}, ground_)) << "the text, on the left";
  const COLORREF behind = PanelBehind(kPanelLabel, 90, 6);
  EXPECT_NE(Hex(behind), Hex(RGB(255, 255, 255))) << "the gradient has started by then";
  EXPECT_EQ(Hex(PixelAt(Control(kPanelLabel), 90, 6)), Hex(behind));
}

TEST_F(PaintingTest, RightToLeftLabelsAreAlignedRightAndCanTurnBack) {
  EXPECT_FALSE(InkIn(Control(kRtlLabel), {0, 0, 80, 13}, ground_));
  EXPECT_TRUE(InkIn(Control(kRtlLabel), {80, 0, 100, 13}, ground_));
  form_->SetRtlReading(kRtlLabel, false);
  form_->Repaint();
  EXPECT_TRUE(InkIn(Control(kRtlLabel), {0, 0, 20, 13}, ground_));
  EXPECT_FALSE(InkIn(Control(kRtlLabel), {20, 0, 100, 13}, ground_));
}

TEST_F(PaintingTest, RepaintShowsANewTextAtOnce) {
  form_->SetText(kPlainLabel, u"");
  form_->Repaint();
  EXPECT_FALSE(InkIn(Control(kPlainLabel), {0, 0, 100, 13}, ground_));
  form_->SetText(kPlainLabel, u"ab");
  form_->Repaint();
  EXPECT_TRUE(InkIn(Control(kPlainLabel), {0, 0, 20, 13}, ground_));
}

// A double-buffered bar moved step by step, forwards and back, composes only the part that
// changed off-screen: it must look exactly like a bar painted whole at the same position.
TEST_F(PaintingTest, ABufferedBarMovedByStepsLooksLikeOnePaintedWhole) {
  enum : int { kStepped = 30, kWhole };
  gui::FormSpec spec = FormWith(
      {
          {.id = kPanel,
           .kind = Kind::kGradientPanel,
           .rect = {0, 0, 300, 120},
           .background = gui::colors::kWhite,
           .gradientTo = gui::colors::kGray},
          {.id = kStepped,
           .parentId = kPanel,
           .kind = Kind::kProgressBar,
           .rect = {20, 20, 250, 25},
           .doubleBuffered = true},
          {.id = kWhole,
           .parentId = kPanel,
           .kind = Kind::kProgressBar,
           .rect = {20, 70, 250, 25},
           .doubleBuffered = true},
      },
      300, 120);
  spec.doubleBuffered = true;
  const std::unique_ptr<gui::Form> bars = Create(spec);
  bars->Show();
  Pump();
  const HWND stepped = Descendant(Window(*bars), kStepped);
  const HWND whole = Descendant(Window(*bars), kWhole);
  for (const int position : {1, 30, 31, 60, 59, 20, 100, 0}) {
    SCOPED_TRACE(position);
    bars->SetProgress(kStepped, position);
    bars->Repaint();
    bars->SetProgress(kWhole, position);
    RedrawWindow(whole, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    int differing = 0;
    for (int y = 2; y < 25; y += 5) {
      for (int x = 0; x < 250; x += 2) {
        differing += PixelAt(stepped, x, y) != PixelAt(whole, x, y) ? 1 : 0;
      }
    }
    EXPECT_EQ(differing, 0);
  }
  ShowWindow(Window(*bars), SW_HIDE);
}

// A double-buffered bar keeps its off-screen bitmap from one paint to the next. Grown,
// shrunk and moved, it must still look exactly like a bar that paints straight onto the
// screen at the same size and position.
TEST_F(PaintingTest, ABufferedBarResizedLooksLikeAnUnbufferedOne) {
  enum : int { kBuffered = 30, kDirect };
  gui::FormSpec spec = FormWith(
      {
          {.id = kPanel,
           .kind = Kind::kPanel,
           .rect = {0, 0, 340, 120},
           .background = gui::colors::kWhite},
          {.id = kBuffered,
           .parentId = kPanel,
           .kind = Kind::kProgressBar,
           .rect = {10, 20, 200, 25},
           .doubleBuffered = true},
          {.id = kDirect,
           .parentId = kPanel,
           .kind = Kind::kProgressBar,
           .rect = {10, 70, 200, 25}},
      },
      340, 120);
  const std::unique_ptr<gui::Form> bars = Create(spec);
  bars->Show();
  Pump();
  const HWND buffered = Descendant(Window(*bars), kBuffered);
  const HWND direct = Descendant(Window(*bars), kDirect);
  struct Case {
    int width;
    int height;
    int position;
  };
  for (const Case& c : {Case{200, 25, 40}, Case{320, 25, 40}, Case{320, 30, 75}, Case{120, 18, 75},
                        Case{120, 18, 10}, Case{300, 25, 100}}) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.position);
    for (const HWND bar : {buffered, direct}) {
      SetWindowPos(bar, nullptr, 0, 0, c.width, c.height, SWP_NOMOVE | SWP_NOZORDER);
    }
    bars->SetProgress(kBuffered, c.position);
    bars->SetProgress(kDirect, c.position);
    bars->Repaint();
    Pump();
    int differing = 0;
    for (int y = 1; y < c.height; y += 3) {
      for (int x = 0; x < c.width; x += 2) {
        differing += PixelAt(buffered, x, y) != PixelAt(direct, x, y) ? 1 : 0;
      }
    }
    EXPECT_EQ(differing, 0);
  }
  ShowWindow(Window(*bars), SW_HIDE);
}

TEST_F(PaintingTest, APngIsBlendedThroughItsAlphaChannel) {
  const HWND probe = Control(kProbe);
  const COLORREF behind = PanelBehind(kProbe, 0, 0);
  EXPECT_EQ(Hex(PixelAt(probe, 0, 0)), Hex(RGB(0, 0, 255))) << "opaque";
  EXPECT_EQ(Hex(PixelAt(probe, 3, 0)), Hex(behind)) << "transparent";
  const COLORREF half =
      RGB((255 + GetRValue(behind)) / 2, GetGValue(behind) / 2, GetBValue(behind) / 2);
  EXPECT_TRUE(Near(PixelAt(probe, 2, 0), half, 3))
      << Hex(PixelAt(probe, 2, 0)) << " is not half red over " << Hex(behind);
}

TEST_F(PaintingTest, ABitmapWithAlphaShowsTheFormInItsCorners) {
  EXPECT_EQ(Hex(PixelAt(Control(kSign), 0, 0)), Hex(ground_));
  EXPECT_EQ(Hex(PixelAt(Control(kSign), 47, 47)), Hex(ground_));
  const COLORREF middle = PixelAt(Control(kSign), 24, 10);
  EXPECT_GT(GetRValue(middle), 150) << Hex(middle) << ": the red disc";
}

TEST_F(PaintingTest, RadioItemsShowTheFormBesideTheirText) {
  EXPECT_EQ(Hex(PixelAt(Control(kRadios * 10 + 2), 50, 8)), Hex(ground_));
}

TEST_F(PaintingTest, ABevelIsALoweredBox) {
  EXPECT_EQ(Hex(PixelAt(Control(kBevel), 0, 0)), Hex(GetSysColor(COLOR_BTNSHADOW)));
  EXPECT_EQ(Hex(PixelAt(Control(kBevel), 99, 4)), Hex(GetSysColor(COLOR_BTNHIGHLIGHT)));
}

TEST_F(PaintingTest, AFlatCheckBoxIsPaintedOverThePanelWithATickWhenChecked) {
  const HWND check = Control(kFlatCheck);
  // The square: 13 pixels, at the left, centred in the height (20): rows 3 to 15.
  EXPECT_EQ(Hex(PixelAt(check, 0, 3)), Hex(GetSysColor(COLOR_BTNSHADOW))) << "its frame";
  EXPECT_EQ(Hex(PixelAt(check, 5, 3 + 7)), Hex(GetSysColor(COLOR_WINDOWTEXT))) << "the tick";
  EXPECT_EQ(Hex(PixelAt(check, 118, 1)), Hex(PanelBehind(kFlatCheck, 118, 1)));
  EXPECT_TRUE(InkIn(check, {17, 0, 40, 20}, PanelBehind(kFlatCheck, 0, 0))) << "its text";

  form_->SetChecked(kFlatCheck, false);
  form_->Repaint();
  EXPECT_EQ(Hex(PixelAt(check, 5, 3 + 7)), Hex(GetSysColor(COLOR_WINDOW)));
}

TEST_F(PaintingTest, NoGdiPlusNorOldRuntimeIsLoadedForPictures) {
  EXPECT_EQ(GetModuleHandleW(L"gdiplus.dll"), nullptr);
  EXPECT_EQ(GetModuleHandleW(L"msvcr71.dll"), nullptr);
}

}  // namespace
}  // namespace kelvora::guitest
