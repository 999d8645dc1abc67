/*
 * Shows an installation's progress in the ordinary wizard window with the other pages' controls
 * hidden. The constructor prepares the form without showing it; ShowProgressView brings it up, and
 * the remaining calls pass straight to an InstallationWindowView on that form.
 */
#include "wizard/unattended_views.h"

#include "wizard/main_form_layout.h"
#include "wizard/main_form_texts.h"

namespace kelvora::wizard {

SilentProgressWindow::SilentProgressWindow(platform::Application& application,
                                           const std::u16string& footerLine,
                                           const std::u16string& sponsorHost,
                                           lib::Language language)
    : application_(application) {
  form_ = application_.CreateForm(MainFormSpec(footerLine), *this);
  ApplyLanguageTexts(*form_, language);
  form_->SetText(kSponsorLab, SponsorText(language, sponsorHost));
  // The pages before and after the progress page never show.
  for (const int id : {kEmblemImg, kLicMem, kLicCB, kLicLab, kNextLab, kLimitLab, kEndLab,
                       kEndRunChk, kOptPanel}) {
    // Hiding kOptPanel takes its child controls with it.
    form_->SetVisible(id, false);
  }
  // Needs the finished form; declared after form_, it is also destroyed before it.
  view_ = std::make_unique<InstallationWindowView>(*form_, application_);
}

void SilentProgressWindow::ShowProgressView() {
  // Arranged before Show, so the window first appears as the progress page.
  view_->ShowProgressView();
  form_->Show();
  form_->Repaint();
}

void SilentProgressWindow::SetProgress(install::ProgressBar bar, int percent) {
  view_->SetProgress(bar, percent);
}

void SilentProgressWindow::Repaint() { view_->Repaint(); }

void SilentProgressWindow::ProcessMessages() { view_->ProcessMessages(); }

platform::WindowHandle SilentProgressWindow::MessageOwner() const { return view_->MessageOwner(); }

}  // namespace kelvora::wizard
