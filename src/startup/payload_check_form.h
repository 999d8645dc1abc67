#pragma once

#include <cstdint>
#include <memory>

#include "platform/application.h"
#include "platform/gui.h"
#include "startup/payload_check.h"

namespace kelvora::startup {

inline constexpr int kPayloadCheckBar = 1;

// The window's layout: the program's title and a bar. The language is not chosen yet, so it
// holds no words of its own.
platform::gui::FormSpec PayloadCheckFormSpec();

// The payload check's window as a form of the program's GUI framework. The user cannot close
// it; the check it shows ends by itself.
class PayloadCheckForm final : public PayloadCheckWindow, private platform::gui::FormEvents {
 public:
  explicit PayloadCheckForm(platform::Application& application) : application_(application) {}

  void Show() override;
  void SetPosition(std::uint64_t done, std::uint64_t total) override;
  void Close() override;

 private:
  bool OnCloseQuery() override { return closing_; }

  platform::Application& application_;
  std::unique_ptr<platform::gui::Form> form_;
  int percent_ = -1;
  bool closing_ = false;
};

}  // namespace kelvora::startup
