#pragma once

#include <cstdint>
#include <string>

namespace kelvora::platform {

// Why the system refused an operation: its error code and its own text for it (in the
// system's language, without a line break at the end).
struct SystemFailure {
  std::uint32_t code = 0;
  std::u16string text;
};

// The error codes the program tells apart; the values are the system's own.
namespace error_codes {
inline constexpr std::uint32_t kDirNotEmpty = 145;  // a folder that still holds something
}  // namespace error_codes

}  // namespace kelvora::platform
