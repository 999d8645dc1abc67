#pragma once

#include <memory>
#include <string>

#include "install/installation.h"
#include "lib/interface_language.h"
#include "platform/application.h"
#include "platform/gui.h"
#include "wizard/installation_view.h"

namespace kelvora::wizard {

// The installation with no window at all (/VERYSILENT): nothing is painted, and messages
// still waiting for the program's own hidden windows are handled where the wizard would
// handle them.
class HiddenInstallationView final : public install::InstallationView {
 public:
  explicit HiddenInstallationView(platform::Application& application) : application_(application) {}

  void ShowProgressView() override {}
  void SetProgress(install::ProgressBar /*bar*/, int /*percent*/) override {}
  void Repaint() override {}
  void ProcessMessages() override { application_.ProcessMessages(); }
  platform::WindowHandle MessageOwner() const override { return application_.Handle(); }
  void ShowFinishView() override {}
  // An unattended run ends when the installation returns; there is no message loop to end.
  void RequestTermination() override {}

 private:
  platform::Application& application_;
};

// The wizard window showing its progress page alone (/SILENT): nothing on it can be pressed,
// it cannot be closed, and it goes when the installation returns instead of turning to the
// finish page.
class SilentProgressWindow final : public install::InstallationView,
                                   private platform::gui::FormEvents {
 public:
  SilentProgressWindow(platform::Application& application, const std::u16string& footerLine,
                       const std::u16string& sponsorHost, lib::Language language);

  void ShowProgressView() override;
  void SetProgress(install::ProgressBar bar, int percent) override;
  void Repaint() override;
  void ProcessMessages() override;
  platform::WindowHandle MessageOwner() const override;
  void ShowFinishView() override {}
  void RequestTermination() override {}

 private:
  bool OnCloseQuery() override { return false; }

  platform::Application& application_;
  std::unique_ptr<platform::gui::Form> form_;
  std::unique_ptr<InstallationWindowView> view_;
};

}  // namespace kelvora::wizard
