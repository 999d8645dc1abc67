#include "wizard/installation_view.h"

#include "wizard/main_form_layout.h"

namespace kelvora::wizard {

// The order is the one the user sees: the options go, the waiting words come, both buttons
// are disabled before the bars appear.
void InstallationWindowView::ShowProgressView() {
  form_.SetVisible(kOptPanel, false);
  form_.SetVisible(kNextLab, false);
  form_.SetVisible(kWaitLab, true);
  form_.SetEnabled(kNextBtn, false);
  form_.SetEnabled(kExitBtn, false);
  for (const int id : {kMainPBar, kFilePBar, kMainPBLab, kFilePBLab}) form_.SetVisible(id, true);
}

void InstallationWindowView::SetProgress(install::ProgressBar bar, int percent) {
  form_.SetProgress(bar == install::ProgressBar::kFile ? kFilePBar : kMainPBar, percent);
}

void InstallationWindowView::Repaint() { form_.Repaint(); }

void InstallationWindowView::ProcessMessages() { application_.ProcessMessages(); }

platform::WindowHandle InstallationWindowView::MessageOwner() const { return form_.Handle(); }

// Next stays disabled: the finish page is left through Exit alone.
void InstallationWindowView::ShowFinishView() {
  for (const int id : {kMainPBLab, kFilePBLab, kMainPBar, kFilePBar, kWaitLab}) {
    form_.SetVisible(id, false);
  }
  form_.SetVisible(kEndLab, true);
  form_.SetVisible(kEndRunChk, true);
  form_.SetEnabled(kExitBtn, true);
}

void InstallationWindowView::RequestTermination() { application_.Terminate(); }

}  // namespace kelvora::wizard
