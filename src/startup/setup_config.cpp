/*
 * Fills the product fields of the setup state from Setup.ini and judges whether the required ones
 * are usable. SetupDir must be set, with its trailing backslash, before ReadSetupConfig runs.
 */
#include "startup/setup_config.h"

#include "lib/integer_text.h"

namespace kelvora::startup {
namespace {

constexpr char16_t kSection[] = u"Setup";

std::u16string ReadText(platform::IniReader& reader, const std::u16string& key,
                        const std::u16string& defaultValue) {
  std::u16string value = reader.ReadString(kSection, key, defaultValue);
  // Longer values are cut without notice, a default taken from AppName included.
  if (value.size() > kMaxIniValueLength) value.resize(kMaxIniValueLength);
  return value;
}

}  // namespace

void ReadSetupConfig(platform::IniFiles& iniFiles, lib::SetupState& state) {
  const std::unique_ptr<platform::IniReader> reader =
      iniFiles.OpenForReading(state.SetupDir + kSetupIniName);
  state.AppName = ReadText(*reader, u"AppName", u"");
  state.LinkExe = ReadText(*reader, u"LinkExe", u"");
  // Text that does not parse becomes 0, which IsSetupConfigUsable refuses just like a missing key.
  state.ReqFreeSpace = lib::ParseInteger(ReadText(*reader, u"ReqFreeSpace", u"")).value_or(0);
  // Needs AppName already read, as it serves as the default here.
  state.LinkName = ReadText(*reader, u"LinkName", state.AppName);
  state.DisplayVersion = ReadText(*reader, u"Version", u"");
  state.Publisher = ReadText(*reader, u"Publisher", u"");
}

bool IsSetupConfigUsable(const lib::SetupState& state) {
  return !state.AppName.empty() && !state.LinkExe.empty() && state.ReqFreeSpace != 0;
}

}  // namespace kelvora::startup
