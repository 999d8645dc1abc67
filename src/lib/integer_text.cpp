/*
 * Reads a sign, then a base prefix, then digits gathered in 64 bits and checked against a limit
 * set by base and sign.
 */
#include "lib/integer_text.h"

#include <limits>

namespace kelvora::lib {
namespace {

int DigitValue(char16_t c, int base) {
  int value = -1;
  if (c >= u'0' && c <= u'9') value = c - u'0';
  if (c >= u'a' && c <= u'f') value = c - u'a' + 10;
  if (c >= u'A' && c <= u'F') value = c - u'A' + 10;
  return value < base ? value : -1;
}

}  // namespace

std::optional<std::int32_t> ParseInteger(std::u16string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == u'+' || text.front() == u'-')) {
    negative = text.front() == u'-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (text.starts_with(u"0x") || text.starts_with(u"0X")) {
    base = 16;
    text.remove_prefix(2);
  } else if (text.starts_with(u"$")) {
    base = 16;
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;

  // Decimal -2147483648 is accepted while 2147483648 is not; hexadecimal may use all 32 bits, so
  // 0xFFFFFFFF gives -1.
  const std::uint64_t limit = base == 16 ? std::numeric_limits<std::uint32_t>::max()
                              : negative ? std::uint64_t{1} << 31
                                         : std::numeric_limits<std::int32_t>::max();
  std::uint64_t magnitude = 0;
  for (const char16_t c : text) {
    const int digit = DigitValue(c, base);
    if (digit < 0) return std::nullopt;
    magnitude = magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    // Checking after each digit keeps the magnitude within 32 bits, so the next step cannot
    // overflow 64, however long the text.
    if (magnitude > limit) return std::nullopt;
  }
  auto bits = static_cast<std::uint32_t>(magnitude);
  // Unsigned negation wraps, so a magnitude of 2^31 becomes the lowest value without signed
  // overflow; -0xFFFFFFFF gives 1.
  if (negative) bits = 0U - bits;
  return static_cast<std::int32_t>(bits);
}

}  // namespace kelvora::lib
