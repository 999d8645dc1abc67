/*
 * Builds and runs the modal dialog that tells the user Windows lacks Persian support. The
 * specification places two pictures and one button; Show makes a form of it, runs it modally and
 * reduces the result to whether it ended with OK. It implements the same PersianSupportDialog
 * interface as the plain message box, so the start-up sequence can use either.
 */
#include "startup/persian_support_form.h"

#include "resource_ids.h"

namespace kelvora::startup {

namespace gui = platform::gui;

gui::FormSpec PersianSupportFormSpec() {
  gui::FormSpec form;
  form.caption = u"Error";
  form.clientWidth = 400;
  form.clientHeight = 125;
  form.border = gui::Border::kDialogNoIcons;
  form.stayOnTop = true;
  form.color = gui::colors::kBtnFace;

  // The picture carries the visible message; the text repeats the wording of PersianSupportNotice,
  // so a change to one concerns the other and the bitmap.
  gui::ControlSpec message{.id = kTextImg,
                           .kind = gui::Kind::kImage,
                           .rect = {19, 9, 310, 70},
                           .text =
                               u"Persian extentions of windows (Right-to-left languages) is "
                               u"not installed. Press Exit to see installation instructions.",
                           .pictureResource = IDB_PERSIAN_SUPPORT_MESSAGE};
  gui::ControlSpec sign{.id = kIconImg,
                        .kind = gui::Kind::kImage,
                        .rect = {334, 20, 48, 48},
                        .pictureResource = IDB_ERROR_SIGN};
  // No text caption: the face is a picture of "Exit / خروج". Enter and Escape both press it.
  gui::ControlSpec exitButton{.id = kFarExitBtn,
                              .kind = gui::Kind::kButton,
                              .rect = {137, 90, 125, 25},
                              .defaultButton = true,
                              .cancelButton = true,
                              .modalResult = gui::kMrOk,
                              .tabOrder = 0,
                              .doubleBuffered = true,
                              .pictureResource = IDB_EXIT_BUTTON_FACE};
  form.controls = {message, sign, exitButton};
  return form;
}

bool PersianSupportFormStep::Show() {
  // Must outlive the form, hence declared first.
  gui::FormEvents noHandlers;
  const std::unique_ptr<gui::Form> dialog =
      application_.CreateForm(PersianSupportFormSpec(), noHandlers);
  // The Exit button's modal result is kMrOk, so leaving through it gives true, which the start-up
  // sequence takes as the order to abort. Another result gives false and lets start-up go on.
  return dialog->ShowModal() == gui::kMrOk;
}

}  // namespace kelvora::startup
