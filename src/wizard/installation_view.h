/*
 * Lets the installation drive the wizard window through an abstract view, by passing its calls on
 * to the form and the application. ShowFinishView hides the bars and waiting words that
 * ShowProgressView brought up.
 */
#pragma once

#include "install/installation.h"
#include "platform/application.h"
#include "platform/gui.h"

namespace kelvora::wizard {

// The wizard window's pages and bars as the installation drives them.
class InstallationWindowView final : public install::InstallationView {
 public:
  InstallationWindowView(platform::gui::Form& form, platform::Application& application)
      : form_(form), application_(application) {}

  void ShowProgressView() override;
  void SetProgress(install::ProgressBar bar, int percent) override;
  void Repaint() override;
  void ProcessMessages() override;
  platform::WindowHandle MessageOwner() const override;
  void ShowFinishView() override;
  void RequestTermination() override;

 private:
  // Both are borrowed, so they must outlive the view.
  platform::gui::Form& form_;
  platform::Application& application_;
};

}  // namespace kelvora::wizard
