#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvora::lib {

// An integer as the program reads one from a setting or back from a label: decimal with an
// optional sign, or hexadecimal after "0x", "0X" or "$" (up to 32 bits, taken as the
// two's-complement bit pattern). Nothing else is a number.
std::optional<std::int32_t> ParseInteger(std::u16string_view text);

// An integer in decimal digits, with a minus sign when negative: how labels, messages and the
// log show numbers.
template <std::integral Integer>
std::u16string DecimalText(Integer value) {
  const std::string digits = std::to_string(value);
  return {digits.begin(), digits.end()};
}

}  // namespace kelvora::lib
