#pragma once

// The fuzzer's bytes as the program's own kinds of text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvora::fuzz {

// Pairs of bytes as UTF-16 code units, little-endian; an odd last byte is dropped.
inline std::u16string Utf16(const std::uint8_t* data, std::size_t size) {
  std::u16string text;
  text.reserve(size / 2);
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  }
  return text;
}

inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Stops the run with the fuzzer's crash report when a property does not hold.
inline void Require(bool holds) {
  if (!holds) __builtin_trap();
}

}  // namespace kelvora::fuzz
