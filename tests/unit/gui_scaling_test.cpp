/*
 * Checks how lengths, rectangles, fonts and whole controls designed at 96 dpi are converted to
 * higher densities. The early tests pin the arithmetic to hand-calculated numbers; the last one
 * runs the program's real form descriptions through ScaleControl and relies on that arithmetic for
 * its expected values. Rectangles get the most attention because their edges are rounded, not
 * their widths and heights.
 */
#include "platform/gui_scaling.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "startup/language_form.h"
#include "startup/persian_support_form.h"
#include "uninstall/progress_window.h"
#include "wizard/main_form_layout.h"

namespace kelvora::platform::gui {
namespace {

// The expected value is design * dpi / 96, rounded: 37 at 168 dpi is 64.75 and becomes 65.
struct LengthCase {
  int design;
  int dpi;
  int scaled;
};

// Halves round away from zero, as the system's MulDiv does.
TEST(GuiScaling, LengthsRoundToTheNearestPixelHalvesAwayFromZero) {
  const std::vector<LengthCase> cases = {
      {11, 96, 11},    {11, 120, 14},   {11, 144, 17},   {11, 192, 22},  // 13.75, 16.5
      {-11, 120, -14}, {-11, 144, -17}, {-11, 192, -22},                 // font heights
      {2, 120, 3},     {-2, 120, -3},   {1, 144, 2},     {13, 120, 16},  // 2.5, 1.5, 16.25
      {0, 192, 0},     {600, 144, 900}, {400, 120, 500}, {37, 168, 65},  // 64.75
  };
  for (const LengthCase& c : cases) {
    EXPECT_EQ(ScaleLength(c.design, c.dpi), c.scaled) << c.design << " px at " << c.dpi << " dpi";
  }
}

struct RectCase {
  Rect design;
  int dpi;
  Rect scaled;
};

// The right edge is scaled as left plus width, and the new width is the difference of the rounded
// edges. At 120 dpi the edges 227 and 389 become 284 and 486, giving 202, whereas 162 * 1.25 =
// 202.5 would round to 203.
TEST(GuiScaling, RectanglesScaleByTheirEdges) {
  const std::vector<RectCase> cases = {
      {{227, 16, 162, 13}, 96, {227, 16, 162, 13}},
      // Edges 283.75, 20, 486.25, 36.25.
      {{227, 16, 162, 13}, 120, {284, 20, 202, 16}},
      // Edges 340.5, 24, 583.5, 43.5: the width is not 162 * 1.5 = 243 rounded on its own.
      {{227, 16, 162, 13}, 144, {341, 24, 243, 20}},
      {{227, 16, 162, 13}, 192, {454, 32, 324, 26}},
      // Edges 1.25 and 2.5: one pixel wide at 96, one pixel wide at 120.
      {{1, 1, 1, 1}, 120, {1, 1, 2, 2}},
      {{0, 0, 0, 0}, 144, {0, 0, 0, 0}},
  };
  for (const RectCase& c : cases) {
    EXPECT_EQ(ScaleRect(c.design, c.dpi), c.scaled) << "at " << c.dpi << " dpi";
  }
}

// Controls side by side at 96 stay side by side: neither a gap nor an overlap of a pixel
// appears between them at any scale, whatever their sizes.
TEST(GuiScaling, NeighboursStayTouchingAndApart) {
  // 96 is left out, since nothing is rounded there.
  for (const int dpi : {120, 144, 168, 192}) {
    for (int left = 0; left < 24; ++left) {
      for (int width = 0; width < 24; ++width) {
        // The right edge of first and the left edge of second are the same design coordinate, so
        // they must round to the same pixel, also for a width of 0.
        const Rect first = ScaleRect({left, 0, width, 10}, dpi);
        const Rect second = ScaleRect({left + width, 0, 7, 10}, dpi);
        // One design pixel is at least 1.25 pixels here, so a gap of one can never round away. At
        // 120 dpi, left 1 and width 1 end at 2.5, rounded to 3, while apart starts at 3.75,
        // rounded to 4.
        const Rect apart = ScaleRect({left + width + 1, 0, 7, 10}, dpi);
        // ASSERT rather than EXPECT, so that one rounding mistake stops the test instead of being
        // reported for thousands of combinations.
        ASSERT_EQ(first.left + first.width, second.left) << left << "+" << width << " at " << dpi;
        ASSERT_LT(first.left + first.width, apart.left) << left << "+" << width << " at " << dpi;
      }
    }
  }
}

// Whole fonts are compared, so a change to the weight or character set fails too. The height -11
// becomes -16.5 at 144 dpi and rounds away from zero to -17.
TEST(GuiScaling, FontsKeepTheirFaceAndScaleTheirHeight) {
  const Font design{.height = -11, .bold = true, .charset = Charset::kArabic};
  EXPECT_EQ(ScaleFont(design, 96), design);
  EXPECT_EQ(ScaleFont(design, 144),
            (Font{.height = -17, .bold = true, .charset = Charset::kArabic}));
  EXPECT_EQ(ScaleFont(design, 192).height, -22);
}

TEST(GuiScaling, ControlsScaleTheirLengthsOnly) {
  const ControlSpec design{.id = 7,
                           .parentId = 3,
                           .kind = Kind::kLabel,
                           .rect = {10, 20, 30, 40},
                           .text = u"Next >",
                           .font = {.height = -11},
                           .wordWrap = true,
                           .dock = Dock::kTop,
                           .margins = {5, 2, 5, 0}};
  const ControlSpec scaled = ScaleControl(design, 144);
  EXPECT_EQ(scaled.rect, (Rect{15, 30, 45, 60}));
  EXPECT_EQ(scaled.font.height, -17);
  // 5 * 1.5 = 7.5 rounds up to 8, 2 becomes 3, and 0 stays 0.
  EXPECT_EQ(scaled.margins, (Margins{8, 3, 8, 0}));
  EXPECT_EQ(scaled.id, 7);
  EXPECT_EQ(scaled.parentId, 3);
  EXPECT_EQ(scaled.text, u"Next >");
  EXPECT_TRUE(scaled.wordWrap);
  EXPECT_EQ(scaled.dock, Dock::kTop);
}

// Every control of every form of the program: unchanged at 96, each length scaled at the other
// densities, nothing else touched.
TEST(GuiScaling, ProgramFormsAreTheDesignAt96AndScaledElsewhere) {
  const std::vector<std::pair<std::string, FormSpec>> forms = {
      {"wizard", wizard::MainFormSpec(u"footer")},
      {"language dialog", startup::LanguageFormSpec()},
      {"Persian-support dialog", startup::PersianSupportFormSpec()},
      {"uninstaller, English", uninstall::ProgressFormSpec(lib::Language::kEnglish)},
      {"uninstaller, Persian", uninstall::ProgressFormSpec(lib::Language::kPersian)},
  };
  for (const auto& [name, design] : forms) {
    for (const int dpi : {96, 120, 144, 192}) {
      SCOPED_TRACE(name + " at " + std::to_string(dpi) + " dpi");
      for (const ControlSpec& before : design.controls) {
        const ControlSpec after = ScaleControl(before, dpi);
        EXPECT_EQ(after.id, before.id);
        EXPECT_EQ(after.text, before.text);
        EXPECT_EQ(after.dock, before.dock);
        // At 96 the design value itself is expected, so the check does not lean on ScaleRect
        // returning its input unchanged. At other densities the helper supplies the expected
        // value, and the tests above vouch for its numbers.
        EXPECT_EQ(after.rect, dpi == 96 ? before.rect : ScaleRect(before.rect, dpi));
        EXPECT_EQ(after.font, dpi == 96 ? before.font : ScaleFont(before.font, dpi));
        EXPECT_EQ(after.margins, dpi == 96 ? before.margins : ScaleMargins(before.margins, dpi));
      }
    }
  }
}

}  // namespace
}  // namespace kelvora::platform::gui
