#include "startup/setup_config.h"

#include <limits>

namespace kelvora::startup {
namespace {

constexpr char16_t kSection[] = u"Setup";

int DigitValue(char16_t c, int base) {
  int value = -1;
  if (c >= u'0' && c <= u'9') value = c - u'0';
  if (c >= u'a' && c <= u'f') value = c - u'a' + 10;
  if (c >= u'A' && c <= u'F') value = c - u'A' + 10;
  return value < base ? value : -1;
}

std::u16string ReadText(platform::IniReader& reader, const std::u16string& key,
                        const std::u16string& defaultValue) {
  std::u16string value = reader.ReadString(kSection, key, defaultValue);
  if (value.size() > kMaxIniValueLength) value.resize(kMaxIniValueLength);
  return value;
}

}  // namespace

std::optional<std::int32_t> ParseIniInteger(std::u16string_view text) {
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

  const std::uint64_t limit = base == 16 ? std::numeric_limits<std::uint32_t>::max()
                              : negative ? std::uint64_t{1} << 31
                                         : std::numeric_limits<std::int32_t>::max();
  std::uint64_t magnitude = 0;
  for (const char16_t c : text) {
    const int digit = DigitValue(c, base);
    if (digit < 0) return std::nullopt;
    magnitude = magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    if (magnitude > limit) return std::nullopt;
  }
  auto bits = static_cast<std::uint32_t>(magnitude);
  if (negative) bits = 0U - bits;
  return static_cast<std::int32_t>(bits);
}

void ReadSetupConfig(platform::IniFiles& iniFiles, SetupState& state) {
  const std::unique_ptr<platform::IniReader> reader =
      iniFiles.OpenForReading(state.SetupDir + kSetupIniName);
  state.AppName = ReadText(*reader, u"AppName", u"");
  state.LinkExe = ReadText(*reader, u"LinkExe", u"");
  state.ReqFreeSpace = ParseIniInteger(ReadText(*reader, u"ReqFreeSpace", u"")).value_or(0);
  state.LinkName = ReadText(*reader, u"LinkName", state.AppName);
}

bool IsSetupConfigUsable(const SetupState& state) {
  return !state.AppName.empty() && !state.LinkExe.empty() && state.ReqFreeSpace != 0;
}

}  // namespace kelvora::startup
