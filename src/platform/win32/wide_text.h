#pragma once

// Conversions at the Win32 boundary: wchar_t is 16-bit UTF-16 there, as char16_t is.
#include <windows.h>

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace kelvora::platform::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Win32 wide text is UTF-16");

inline std::wstring Wide(std::u16string_view text) { return {text.begin(), text.end()}; }
inline std::u16string FromWide(std::wstring_view text) { return {text.begin(), text.end()}; }
// Text in the system's ANSI code page; characters it lacks become its default character.
std::string ToAnsi(std::u16string_view text);
// Bytes in the system's ANSI code page, decoded by the system's own table for that page.
std::u16string FromAnsi(std::string_view bytes);
// The same decoding straight into a buffer the caller owns, so that a secret leaves no copy
// behind; the characters written (no terminator added), 0 when they do not all fit.
std::size_t FromAnsiInto(std::string_view bytes, std::span<wchar_t> buffer);

}  // namespace kelvora::platform::win32
