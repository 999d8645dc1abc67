#pragma once

#include <string>
#include <string_view>

namespace kelvora::platform {

// UTF-8 <-> UTF-16 for the few places where portable code meets narrow text (error
// messages of the standard library, diagnostics). Invalid sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace kelvora::platform
