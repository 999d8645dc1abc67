// The integer rule of Setup.ini and of the options page's labels.
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "lib/integer_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using kelvora::fuzz::Require;
  const std::u16string text = kelvora::fuzz::Utf16(data, size);
  const std::optional<std::int32_t> value = kelvora::lib::ParseInteger(text);
  if (!value) return 0;
  // Whatever is accepted is a plain number: its decimal form reads back to the same value.
  const std::string decimal = std::to_string(*value);
  Require(kelvora::lib::ParseInteger(std::u16string(decimal.begin(), decimal.end())) == value);
  // Only signs, the two hexadecimal prefixes' letters and hexadecimal digits were accepted.
  for (const char16_t c : text) {
    Require(c == u'+' || c == u'-' || c == u'$' || c == u'x' || c == u'X' ||
            (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'));
  }
  return 0;
}
