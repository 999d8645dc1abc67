#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/window_handle.h"

namespace kelvora::platform {

// Message box flags; the values are the system's own.
namespace mb {
inline constexpr std::uint32_t kOk = 0x0;
inline constexpr std::uint32_t kYesNo = 0x4;
inline constexpr std::uint32_t kIconError = 0x10;
inline constexpr std::uint32_t kIconQuestion = 0x20;
inline constexpr std::uint32_t kIconWarning = 0x30;
inline constexpr std::uint32_t kIconInformation = 0x40;
inline constexpr std::uint32_t kTaskModal = 0x2000;
inline constexpr std::uint32_t kRight = 0x80000;
inline constexpr std::uint32_t kRtlReading = 0x100000;
}  // namespace mb

// Answers of a message box; 0 means that no box could be shown.
inline constexpr int kBoxNotShown = 0;
inline constexpr int kIdOk = 1;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

struct MessageBoxRequest {
  WindowHandle owner = kNoWindow;
  std::u16string text;
  std::u16string caption;
  std::uint32_t flags = mb::kOk;
  // Set: shown through the call that takes a language id; unset: through the plain call.
  std::optional<std::uint16_t> languageId;

  bool operator==(const MessageBoxRequest&) const = default;
};

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // Shows the box modally and answers the button pressed.
  virtual int Show(const MessageBoxRequest& request) = 0;
};

}  // namespace kelvora::platform
