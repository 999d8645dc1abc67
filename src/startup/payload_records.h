#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/file_digests.h"
#include "platform/ini_file.h"

namespace kelvora::startup {

// What Setup.ini records of one payload file; either key may be absent.
struct PayloadRecord {
  std::u16string name;
  std::optional<std::uint64_t> size;
  std::optional<platform::Sha256Digest> sha256;
  bool operator==(const PayloadRecord&) const = default;
};

// A key that is there but holds no size or no digest.
struct MalformedPayloadKey {
  std::u16string key;
  std::u16string value;
  bool operator==(const MalformedPayloadKey&) const = default;
};

// A size: decimal digits only (no sign, no blanks inside), at most 2^64 - 1.
std::optional<std::uint64_t> ParsePayloadSize(const std::u16string& text);
// A SHA-256: exactly 64 hexadecimal digits, in either letter case.
std::optional<platform::Sha256Digest> ParseSha256(const std::u16string& text);
// 64 lower-case hexadecimal digits.
std::u16string Sha256Text(const platform::Sha256Digest& digest);

// The records of the payload files (kRecordedPayloadFiles, in that order) from the [Setup]
// section, or the first key, in that order, whose value is malformed. Files without either key
// are left out: a payload made without the keys, or by hand, records nothing.
std::variant<std::vector<PayloadRecord>, MalformedPayloadKey> ReadPayloadRecords(
    platform::IniReader& reader);

}  // namespace kelvora::startup
