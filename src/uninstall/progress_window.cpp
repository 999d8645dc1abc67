/*
 * Lays out and drives the small form that shows how far a removal has come. Open builds the form
 * from ProgressFormSpec, SetProgress moves its bar, and Close destroys it. Open and SetProgress
 * also repaint and process messages, so the form is redrawn while the caller is busy between
 * calls.
 */
#include "uninstall/progress_window.h"

#include "uninstall/uninstall_messages.h"

namespace kelvora::uninstall {

namespace gui = platform::gui;

gui::FormSpec ProgressFormSpec(lib::Language language) {
  const bool persian = language == lib::Language::kPersian;
  const gui::Font font{.height = -11,
                       .bold = false,
                       .charset = persian ? gui::Charset::kArabic : gui::Charset::kDefault};
  return {.caption = UninstallerTitle(language),
          .clientWidth = 380,
          .clientHeight = 90,
          .border = gui::Border::kDialogNoIcons,
          .rightToLeftReading = persian,
          .font = font,
          .controls = {
              {.id = kProgressText,
               .kind = gui::Kind::kLabel,
               .rect = {15, 15, 350, 20},
               .text = persian ? u"در حال حذف فرهنگ کلورا، لطفاً صبر کنید..."
                               : u"Removing Kelvora Dictionary, please wait...",
               .font = font,
               .align = persian ? gui::HAlign::kRight : gui::HAlign::kLeft,
               .rtlReading = persian},
              {.id = kProgressBar,
               .kind = gui::Kind::kProgressBar,
               .rect = {15, 45, 350, 22},
               .doubleBuffered = true},
          }};
}

void ProgressWindow::Open(lib::Language language) {
  // Cleared for a window opened again after Close, which would otherwise let the user close it.
  closing_ = false;
  form_ = application_.CreateForm(ProgressFormSpec(language), *this);
  form_->Show();
  form_->Repaint();
  application_.ProcessMessages();
}

void ProgressWindow::SetProgress(int percent) {
  // Before Open and after Close there is no form, and the call does nothing.
  if (!form_) return;
  form_->SetProgress(kProgressBar, percent);
  form_->Repaint();
  application_.ProcessMessages();
}

void ProgressWindow::Close() {
  // Set before the form goes, so that OnCloseQuery agrees to any close asked for from here on.
  closing_ = true;
  if (form_) form_->Hide();
  form_.reset();
}

platform::WindowHandle ProgressWindow::MessageOwner() const {
  // Without a form, the application's own window handle stands in as the owner.
  return form_ ? form_->Handle() : application_.Handle();
}

}  // namespace kelvora::uninstall
