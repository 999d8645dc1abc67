#pragma once

#include <array>
#include <string>

namespace kelvora::wizard {

// A control's text in the two interface languages.
struct LanguageText {
  int controlId;
  const char16_t* persian;
  const char16_t* english;
};

const std::array<LanguageText, 19>& LanguageTexts();

}  // namespace kelvora::wizard
