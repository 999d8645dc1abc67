#include "platform/win32/wide_text.h"

#include <algorithm>
#include <climits>

namespace kelvora::platform::win32 {
namespace {

// With no buffer, the length of the decoded text; else the characters written, 0 when the
// buffer is too small.
int DecodeAnsi(std::string_view bytes, wchar_t* buffer, int capacity) {
  return MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), buffer,
                             capacity);
}

}  // namespace

std::string ToAnsi(std::u16string_view text) {
  if (text.empty()) return {};
  const std::wstring wide = Wide(text);
  const int size = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string ansi(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) {
    WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), ansi.data(), size,
                        nullptr, nullptr);
  }
  return ansi;
}

std::u16string FromAnsi(std::string_view bytes) {
  if (bytes.empty()) return {};
  const int length = DecodeAnsi(bytes, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) DecodeAnsi(bytes, wide.data(), length);
  return FromWide(wide);
}

std::size_t FromAnsiInto(std::string_view bytes, std::span<wchar_t> buffer) {
  // An empty buffer would turn the call into a length query that writes nothing.
  if (bytes.empty() || buffer.empty()) return 0;
  const auto capacity = static_cast<int>(std::min<std::size_t>(buffer.size(), INT_MAX));
  const int written = DecodeAnsi(bytes, buffer.data(), capacity);
  return written > 0 ? static_cast<std::size_t>(written) : 0;
}

}  // namespace kelvora::platform::win32
