/*
 * Shows the progress of a payload check in a small form with one bar. Show creates and paints the
 * form, SetPosition moves the bar and pumps messages, and Close destroys the form; the object can
 * then be shown again.
 */
#include "startup/payload_check_form.h"

#include "lib/application_title.h"

namespace kelvora::startup {

namespace gui = platform::gui;

gui::FormSpec PayloadCheckFormSpec() {
  return {.caption = lib::kApplicationTitle,
          .clientWidth = 320,
          .clientHeight = 52,
          .border = gui::Border::kDialogNoIcons,
          .font = {.height = -11, .bold = false, .charset = gui::Charset::kDefault},
          .controls = {
              {.id = kPayloadCheckBar,
               .kind = gui::Kind::kProgressBar,
               .rect = {15, 15, 290, 22},
               .doubleBuffered = true},
          }};
}

void PayloadCheckForm::Show() {
  closing_ = false;
  // No real percentage is -1, so the first SetPosition draws even at 0.
  percent_ = -1;
  form_ = application_.CreateForm(PayloadCheckFormSpec(), *this);
  form_->Show();
  form_->Repaint();
  application_.ProcessMessages();
}

void PayloadCheckForm::SetPosition(std::uint64_t done, std::uint64_t total) {
  if (!form_) return;
  // Whole percents, rounded down: 150 of 400 gives 37. A total of 0 counts as finished and avoids
  // a division by zero.
  const int percent = total == 0 ? 100 : static_cast<int>(done * 100 / total);
  if (percent != percent_) {
    percent_ = percent;
    form_->SetProgress(kPayloadCheckBar, percent);
    form_->Repaint();
  }
  // The system hears from the program between reads, so it never takes it for hung.
  application_.ProcessMessages();
}

void PayloadCheckForm::Close() {
  // Set before the form is hidden, because OnCloseQuery refuses to close while this is false.
  closing_ = true;
  if (form_) form_->Hide();
  form_.reset();
}

}  // namespace kelvora::startup
