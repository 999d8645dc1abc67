#pragma once

#include <string>
#include <string_view>

namespace kelvora::lib {

// The folder part of a path: everything up to and including its last backslash or colon;
// empty when it holds neither.
std::u16string ExtractFilePath(std::u16string_view path);
// The file-name part: the text after the last backslash or colon, or the whole path.
std::u16string ExtractFileName(std::u16string_view path);
std::u16string IncludeTrailingBackslash(std::u16string_view path);
// Upper-cases the ASCII letters a to z only; every other character stays as it is.
std::u16string AsciiUpper(std::u16string_view text);
// Equality that ignores the letter case of ASCII letters only.
bool AsciiEqualIgnoringCase(std::u16string_view a, std::u16string_view b);

}  // namespace kelvora::lib
