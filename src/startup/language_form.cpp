/*
 * Builds and runs the modal dialog in which the user picks the language of setup. LanguageFormSpec
 * only describes the layout as data; Show hands that description to the application, waits for the
 * modal loop to end and reads back how it ended and which radio item is selected. No event handler
 * does any work here: the two buttons end the dialog through their modal results alone.
 */
#include "startup/language_form.h"

namespace kelvora::startup {

namespace gui = platform::gui;

gui::FormSpec LanguageFormSpec() {
  gui::FormSpec form;
  form.caption = u"زبان برنامه نصب / Setup program language";
  form.clientWidth = 400;
  form.clientHeight = 175;
  form.border = gui::Border::kDialog;
  form.stayOnTop = true;
  form.color = gui::colors::kBtnFace;

  gui::ControlSpec persianPrompt{.id = kPersianPromptLab,
                                 .kind = gui::Kind::kLabel,
                                 .rect = {227, 16, 162, 13},
                                 .text = u"لطفاً زبان برنامه نصب را انتخاب كنيد.",
                                 .rtlReading = true};
  gui::ControlSpec englishPrompt{.id = kEnglishPromptLab,
                                 .kind = gui::Kind::kLabel,
                                 .rect = {11, 16, 186, 13},
                                 .text = u"Please select setup program language."};
  // The order of the items is a contract: LanguageChoice and the start-up sequence take index 0
  // for Persian and 1 for English. Persian is preselected, so pressing OK at once gives itemIndex
  // 0.
  gui::ControlSpec languages{.id = kLangRG,
                             .kind = gui::Kind::kRadioGroup,
                             .rect = {11, 48, 378, 81},
                             .text = u" Language / زبان ",
                             .tabOrder = 0,
                             .items = {u"Persian / پارسي", u"English / انگليسي"},
                             .columns = 2,
                             .itemIndex = 0};
  gui::ControlSpec exitButton{.id = kLangExitBtn,
                              .kind = gui::Kind::kButton,
                              .rect = {70, 141, 125, 25},
                              .text = u"Exit / خروج",
                              .cancelButton = true,
                              .modalResult = gui::kMrCancel,
                              .tabOrder = 1};
  gui::ControlSpec okButton{.id = kLangOKBtn,
                            .kind = gui::Kind::kButton,
                            .rect = {204, 141, 125, 25},
                            .text = u"OK / تاييد",
                            .defaultButton = true,
                            .modalResult = gui::kMrOk,
                            .tabOrder = 2};
  form.controls = {persianPrompt, englishPrompt, languages, exitButton, okButton};
  return form;
}

LanguageChoice LanguageFormStep::Show() {
  // Declared before the form, so that the handlers outlive the form they are passed to.
  gui::FormEvents noHandlers;
  // The form is released on every path when the pointer goes.
  const std::unique_ptr<gui::Form> dialog = application_.CreateForm(LanguageFormSpec(), noHandlers);
  const int result = dialog->ShowModal();
  // The selection is read while the form still exists. It is filled in after Exit too, so a caller
  // must test confirmed first.
  return {.confirmed = result == gui::kMrOk, .itemIndex = dialog->ItemIndex(kLangRG)};
}

}  // namespace kelvora::startup
