/*
 * Turns the size and digest keys of Setup.ini into typed records, and digests back into text.
 * ReadPayloadRecords walks the fixed file list, fetches each key through ReadKey and passes its
 * text to the matching parser. An absent key leaves its field empty, while a key with unusable
 * text ends the whole read with that key and value.
 */
#include "startup/payload_records.h"

#include <limits>

#include "startup/payload_files.h"

namespace kelvora::startup {
namespace {

constexpr char16_t kSection[] = u"Setup";

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// The key's value, or nothing when the key is absent. The system's reader gives the default for
// an absent key, so a second default tells an absent key from one that holds the first.
std::optional<std::u16string> ReadKey(platform::IniReader& reader, const std::u16string& key) {
  // An absent key answers "?" and then "", giving nothing. A key that really holds "?" answers "?"
  // both times and is returned, to be refused by the parser.
  const std::u16string first = reader.ReadString(kSection, key, u"?");
  if (first != u"?") return first;
  const std::u16string second = reader.ReadString(kSection, key, u"");
  if (second.empty()) return std::nullopt;
  return second;
}

}  // namespace

std::optional<std::uint64_t> ParsePayloadSize(const std::u16string& text) {
  // The largest 64-bit value, 18446744073709551615, has 20 digits. Longer text is refused even
  // when its extra digits are leading zeros.
  if (text.empty() || text.size() > 20) return std::nullopt;
  std::uint64_t value = 0;
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  for (const char16_t c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - u'0');
    // Tests for overflow before multiplying. After 1844674407370955161 a last digit of 5 still
    // fits, but for 6 the limit drops to 1844674407370955160 and the text is refused.
    if (value > (kMax - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

std::optional<platform::Sha256Digest> ParseSha256(const std::u16string& text) {
  platform::Sha256Digest digest{};
  if (text.size() != digest.size() * 2) return std::nullopt;
  for (std::size_t i = 0; i < digest.size(); ++i) {
    const int high = HexDigit(text[2 * i]);
    const int low = HexDigit(text[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // Two digits make one byte, the high half first: "9f" gives 9 * 16 + 15 = 159.
    digest[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return digest;
}

std::u16string Sha256Text(const platform::Sha256Digest& digest) {
  constexpr char16_t kDigits[] = u"0123456789abcdef";
  std::u16string text;
  for (const std::uint8_t byte : digest) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0xF];
  }
  return text;
}

std::variant<std::vector<PayloadRecord>, MalformedPayloadKey> ReadPayloadRecords(
    platform::IniReader& reader) {
  std::vector<PayloadRecord> records;
  for (const char16_t* name : kRecordedPayloadFiles) {
    PayloadRecord record{.name = name, .size = std::nullopt, .sha256 = std::nullopt};
    const std::u16string sizeKey = name + std::u16string(kSizeKeySuffix);
    if (const auto text = ReadKey(reader, sizeKey)) {
      record.size = ParsePayloadSize(*text);
      // An empty result here means malformed, not absent, since ReadKey has already found the key.
      if (!record.size) return MalformedPayloadKey{sizeKey, *text};
    }
    const std::u16string digestKey = name + std::u16string(kDigestKeySuffix);
    if (const auto text = ReadKey(reader, digestKey)) {
      record.sha256 = ParseSha256(*text);
      if (!record.sha256) return MalformedPayloadKey{digestKey, *text};
    }
    if (record.size || record.sha256) records.push_back(std::move(record));
  }
  return records;
}

}  // namespace kelvora::startup
