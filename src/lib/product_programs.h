#pragma once

#include <array>

namespace kelvora::lib {

// The product's programs: setup does not start, and the uninstaller does not remove the
// product, while any of them runs.
inline constexpr std::array<const char16_t*, 4> kProductExecutables = {
    u"Vantrel.exe", u"Wendal.exe", u"Gorsath.exe", u"Ostrum.exe"};

}  // namespace kelvora::lib
