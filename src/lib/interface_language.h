#pragma once

#include <cstdint>

namespace kelvora::lib {

// The language of the wizard, its messages and the product's settings, chosen by the user in
// the language dialog.
enum class Language : std::uint8_t { kPersian, kEnglish };

// The language ids that a message box in either language carries.
inline constexpr std::uint16_t kEnglishLanguageId = 1033;
inline constexpr std::uint16_t kPersianLanguageId = 41;

}  // namespace kelvora::lib
