#pragma once

#include <array>
#include <string>

#include "lib/interface_language.h"
#include "platform/gui.h"

namespace kelvora::wizard {

// A control's text in the two interface languages.
struct LanguageText {
  int controlId;
  const char16_t* persian;
  const char16_t* english;
};

const std::array<LanguageText, 19>& LanguageTexts();

// Gives every control that follows the interface language its text in that language.
void ApplyLanguageTexts(platform::gui::Form& form, lib::Language language);

// The sponsor label: "Supported by" and the sponsor's host, in the language.
std::u16string SponsorText(lib::Language language, const std::u16string& sponsorHost);

}  // namespace kelvora::wizard
