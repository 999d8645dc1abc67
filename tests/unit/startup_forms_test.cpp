/*
 * Pins the layout of the two start-up dialogs and the way their steps turn a closed dialog into an
 * answer. The layout tests build a FormSpec, which is plain data, and look controls up by id, so
 * no window is opened. The step tests run Show() against a FakeGuiApplication whose `prepare`
 * callback plays the user by setting the form's result before the step reads it.
 */
#include <gtest/gtest.h>

#include "fakes/fake_form.h"
#include "resource_ids.h"
#include "startup/language_form.h"
#include "startup/persian_support_form.h"

namespace kelvora::startup {
namespace {

namespace gui = platform::gui;

// The id must belong to a control in the spec, because the search result is dereferenced as it is.
// The reference points into `spec.controls`, so the spec has to outlive it.
const gui::ControlSpec& Find(const gui::FormSpec& spec, int id) {
  return *std::find_if(spec.controls.begin(), spec.controls.end(),
                       [id](const gui::ControlSpec& c) { return c.id == id; });
}

TEST(LanguageForm, Layout) {
  const gui::FormSpec spec = LanguageFormSpec();
  EXPECT_EQ(spec.caption, u"زبان برنامه نصب / Setup program language");
  EXPECT_EQ(spec.clientWidth, 400);
  EXPECT_EQ(spec.clientHeight, 175);
  EXPECT_EQ(spec.border, gui::Border::kDialog);
  EXPECT_TRUE(spec.stayOnTop);
  EXPECT_EQ(spec.color, gui::colors::kBtnFace);
  EXPECT_EQ(spec.font, gui::Font{});

  const auto& persian = Find(spec, kPersianPromptLab);
  EXPECT_EQ(persian.rect, (gui::Rect{227, 16, 162, 13}));
  EXPECT_TRUE(persian.rtlReading);
  // Written as code points because the Arabic kaf (U+0643) and yeh (U+064A) used here are easily
  // mistaken for their Persian look-alikes, which would compare unequal.
  EXPECT_EQ(persian.text,
            u"\u0644\u0637\u0641\u0627\u064B \u0632\u0628\u0627\u0646 "
            u"\u0628\u0631\u0646\u0627\u0645\u0647 \u0646\u0635\u0628 \u0631\u0627 "
            u"\u0627\u0646\u062A\u062E\u0627\u0628 \u0643\u0646\u064A\u062F.");
  EXPECT_EQ(Find(spec, kEnglishPromptLab).rect, (gui::Rect{11, 16, 186, 13}));
  EXPECT_FALSE(Find(spec, kEnglishPromptLab).rtlReading);

  const auto& group = Find(spec, kLangRG);
  // The group spans 11 to 389 of the 400 wide client area, leaving 11 on both sides; the Persian
  // prompt ends at the same edge, 227 + 162 = 389.
  EXPECT_EQ(group.rect, (gui::Rect{11, 48, 378, 81}));
  EXPECT_EQ(group.text, u" Language / \u0632\u0628\u0627\u0646 ");
  EXPECT_EQ(group.columns, 2);
  EXPECT_EQ(group.itemIndex, 0);
  EXPECT_EQ(group.tabOrder, 0);
  EXPECT_EQ(group.items,
            (std::vector<std::u16string>{u"Persian / \u067E\u0627\u0631\u0633\u064A",
                                         u"English / \u0627\u0646\u06AF\u0644\u064A\u0633\u064A"}));

  const auto& exit = Find(spec, kLangExitBtn);
  EXPECT_EQ(exit.rect, (gui::Rect{70, 141, 125, 25}));
  EXPECT_TRUE(exit.cancelButton);
  EXPECT_FALSE(exit.defaultButton);
  EXPECT_EQ(exit.modalResult, gui::kMrCancel);
  EXPECT_EQ(exit.tabOrder, 1);
  const auto& ok = Find(spec, kLangOKBtn);
  EXPECT_EQ(ok.rect, (gui::Rect{204, 141, 125, 25}));
  EXPECT_TRUE(ok.defaultButton);
  EXPECT_EQ(ok.modalResult, gui::kMrOk);
  EXPECT_EQ(ok.tabOrder, 2);
  EXPECT_EQ(ok.text, u"OK / \u062A\u0627\u064A\u064A\u062F");
}

// The item index is passed on even after a cancel, as the last row shows with index 1, so a caller
// must look at `confirmed` before using it.
TEST(LanguageForm, StepTellsHowTheDialogEnded) {
  const struct {
    int modalResult;
    int itemIndex;
    bool confirmed;
  } cases[] = {{gui::kMrOk, 0, true}, {gui::kMrOk, 1, true}, {gui::kMrCancel, 1, false}};
  for (const auto& c : cases) {
    fakes::FakeGuiApplication application;
    application.prepare = [&](fakes::FakeForm& form) {
      form.modalResult = c.modalResult;
      form.At(kLangRG).itemIndex = c.itemIndex;
    };
    const LanguageChoice choice = LanguageFormStep(application).Show();
    EXPECT_EQ(choice.confirmed, c.confirmed);
    EXPECT_EQ(choice.itemIndex, c.itemIndex);
    // One Show() makes exactly one form.
    EXPECT_EQ(application.forms.size(), 1U);
  }
}

TEST(PersianSupportForm, LayoutIsPicturesOnly) {
  const gui::FormSpec spec = PersianSupportFormSpec();
  EXPECT_EQ(spec.caption, u"Error");
  EXPECT_EQ(spec.clientWidth, 400);
  EXPECT_EQ(spec.clientHeight, 125);
  EXPECT_EQ(spec.border, gui::Border::kDialogNoIcons);
  EXPECT_TRUE(spec.stayOnTop);
  const auto& message = Find(spec, kTextImg);
  EXPECT_EQ(message.kind, gui::Kind::kImage);
  EXPECT_EQ(message.rect, (gui::Rect{19, 9, 310, 70}));
  EXPECT_EQ(message.pictureResource, IDB_PERSIAN_SUPPORT_MESSAGE);
  const auto& sign = Find(spec, kIconImg);
  EXPECT_EQ(sign.rect, (gui::Rect{334, 20, 48, 48}));
  EXPECT_EQ(sign.pictureResource, IDB_ERROR_SIGN);
  // Being both default and cancel button, it answers Enter and Escape alike, and either way the
  // result is kMrOk. Its label is part of the picture, hence the empty text.
  const auto& exit = Find(spec, kFarExitBtn);
  EXPECT_EQ(exit.rect, (gui::Rect{137, 90, 125, 25}));
  EXPECT_TRUE(exit.text.empty());
  EXPECT_EQ(exit.pictureResource, IDB_EXIT_BUTTON_FACE);
  EXPECT_TRUE(exit.defaultButton);
  EXPECT_TRUE(exit.cancelButton);
  EXPECT_EQ(exit.modalResult, gui::kMrOk);
  EXPECT_TRUE(exit.doubleBuffered);
}

// kMrCancel stands for a dialog that ended by some way other than its button. The start-up
// sequence depends on this answer: true ends the run, false lets it go on.
TEST(PersianSupportForm, StepAnswersWhetherItEndedWithOk) {
  for (const int result : {gui::kMrOk, gui::kMrCancel}) {
    fakes::FakeGuiApplication application;
    application.prepare = [&](fakes::FakeForm& form) { form.modalResult = result; };
    EXPECT_EQ(PersianSupportFormStep(application).Show(), result == gui::kMrOk);
  }
}

}  // namespace
}  // namespace kelvora::startup
