#pragma once

#include <memory>

#include "platform/application.h"
#include "platform/gui.h"
#include "uninstall/removal_view.h"

namespace kelvora::uninstall {

inline constexpr int kProgressText = 1;
inline constexpr int kProgressBar = 2;

// The window's layout, in the language's reading order.
platform::gui::FormSpec ProgressFormSpec(lib::Language language);

// The removal view as a form of the program's GUI framework. It cannot be closed by the user
// while the removal runs: a half-done removal is worse than a finished one.
class ProgressWindow final : public RemovalView, private platform::gui::FormEvents {
 public:
  explicit ProgressWindow(platform::Application& application) : application_(application) {}

  void Open(lib::Language language) override;
  void SetProgress(int percent) override;
  void Close() override;
  platform::WindowHandle MessageOwner() const override;

 private:
  bool OnCloseQuery() override { return closing_; }

  platform::Application& application_;
  std::unique_ptr<platform::gui::Form> form_;
  bool closing_ = false;
};

}  // namespace kelvora::uninstall
