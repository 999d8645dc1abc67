#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kelvora::lib {

// An integer as the program reads one from a setting or back from a label: decimal with an
// optional sign, or hexadecimal after "0x", "0X" or "$" (up to 32 bits, taken as the
// two's-complement bit pattern). Nothing else is a number.
std::optional<std::int32_t> ParseInteger(std::u16string_view text);

}  // namespace kelvora::lib
