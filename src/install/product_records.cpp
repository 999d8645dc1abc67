#include "install/product_records.h"

#include <limits>
#include <memory>
#include <string>

#include "install/uninstall_entry.h"
#include "lib/integer_text.h"
#include "lib/shell_folders.h"

namespace kelvora::install {
namespace {

namespace csidl = platform::csidl;

// Each value is logged once the system took it, so the log ends at the value that failed.
class LoggedIniWriter {
 public:
  LoggedIniWriter(platform::IniWriter& writer, lib::EventLog& log) : writer_(writer), log_(log) {}

  void Write(const std::u16string& section, const std::u16string& key,
             const std::u16string& value) {
    writer_.WriteString(section, key, value);
    log_.Write(u"Config.INI: [" + section + u"] " + key + u" = " + value);
  }

 private:
  platform::IniWriter& writer_;
  lib::EventLog& log_;
};

class LoggedRegistryKey {
 public:
  LoggedRegistryKey(platform::RegistryKey& key, const std::u16string& path, lib::EventLog& log)
      : key_(key), name_(u"Registry: HKLM\\" + path + u" "), log_(log) {}

  void String(const std::u16string& name, const std::u16string& value) {
    key_.WriteString(name, value);
    log_.Write(name_ + name + u" = " + value);
  }
  void Dword(const std::u16string& name, std::uint32_t value) {
    key_.WriteDword(name, value);
    log_.Write(name_ + name + u" = " + lib::DecimalText(value) + u" (REG_DWORD)");
  }

 private:
  platform::RegistryKey& key_;
  std::u16string name_;
  lib::EventLog& log_;
};

// The product reads these back. "Start" names the group under the all-users start menu, and
// the two desktop values name the link after AppName, whatever the links were actually made
// as: the product's own convention, kept as it is.
void WriteConfigIni(const InstallationRequest& request, const platform::Shell& shell,
                    platform::IniFiles& iniFiles, lib::EventLog& log) {
  const std::unique_ptr<platform::IniWriter> writer =
      iniFiles.OpenForWriting(request.installDir + u"Config.INI");
  LoggedIniWriter config(*writer, log);
  config.Write(u"ShortCut", u"Start",
               lib::GetSpecialFolder(shell, csidl::kCommonStartMenu) + u"\\Programs\\Marvestel\\" +
                   request.appName);
  config.Write(
      u"ShortCut", u"DeskTop",
      lib::GetSpecialFolder(shell, csidl::kDesktopDirectory) + u"\\" + request.appName + u".lnk");
  config.Write(u"ShortCut", u"AUDeskTop",
               lib::GetSpecialFolder(shell, csidl::kCommonDesktopDirectory) + u"\\" +
                   request.appName + u".lnk");
  config.Write(u"UI", u"Lang", request.language == lib::Language::kPersian ? u"P" : u"E");
}

// The product's key below the list of installed programs, created when missing (an existing
// one keeps its other values). The list's own key exists on every system; should it not open,
// the product's key is created by its full path, which makes the keys above it as well, so
// that the entry still lands where the wizard looks for a previous installation. Only a key
// that cannot be created at all is reported.
std::unique_ptr<platform::RegistryKey> CreateUninstallKey(const InstallationRequest& request,
                                                          platform::Registry& registry) {
  const std::unique_ptr<platform::RegistryKey> list =
      registry.OpenLocalMachineKey(kUninstallKeysPath);
  if (list) return list->CreateSubkey(request.appName);
  return registry.CreateLocalMachineKey(UninstallKeyPath(request.appName));
}

void WriteUninstallEntry(const InstallationRequest& request, const InstalledProductFacts& facts,
                         platform::Registry& registry, lib::EventLog& log) {
  const std::unique_ptr<platform::RegistryKey> key = CreateUninstallKey(request, registry);
  LoggedRegistryKey entry(*key, UninstallKeyPath(request.appName), log);
  const std::u16string uninstaller = request.installDir + kUninstallerName;
  entry.String(kDisplayNameValue, request.appName);
  // Without quotes, as the wizard reads it back to find the folder of an earlier installation.
  entry.String(kUninstallStringValue, uninstaller);
  entry.String(kDisplayIconValue, request.installDir + request.linkExe);
  // What deployment tools look for; a payload whose Setup.ini names no version or publisher
  // leaves them out rather than writing them empty.
  if (!request.displayVersion.empty()) entry.String(kDisplayVersionValue, request.displayVersion);
  if (!request.publisher.empty()) entry.String(kPublisherValue, request.publisher);
  entry.String(kInstallLocationValue, request.installDir);
  entry.String(kInstallDateValue, facts.installDate);
  entry.Dword(kEstimatedSizeValue, facts.estimatedSizeKb);
  // The uninstaller is all there is: the system's list offers neither a change nor a repair.
  entry.Dword(kNoModifyValue, 1);
  entry.Dword(kNoRepairValue, 1);
  // Quoted, as a command line whose folder may hold spaces.
  entry.String(kQuietUninstallStringValue,
               u"\"" + uninstaller + u"\" " + std::u16string(kSilentSwitch));
  if (!facts.sponsorHost.empty()) entry.String(kUrlInfoAboutValue, u"http://" + facts.sponsorHost);
}

// One value per product of the maker, named after the product; others are left alone.
void WriteMakerValue(const InstallationRequest& request, platform::Registry& registry,
                     lib::EventLog& log) {
  const std::unique_ptr<platform::RegistryKey> key = registry.CreateLocalMachineKey(kMakerKeyPath);
  LoggedRegistryKey(*key, kMakerKeyPath, log).String(request.appName, request.installDir);
}

}  // namespace

std::u16string InstallDateText(const platform::CalendarDate& date) {
  const auto digits = [](unsigned value, std::size_t width) {
    std::u16string text = lib::DecimalText(value);
    if (text.size() < width) text.insert(0, width - text.size(), u'0');
    return text;
  };
  return digits(date.year, 4) + digits(date.month, 2) + digits(date.day, 2);
}

std::uint32_t KilobytesRoundedUp(std::uint64_t bytes) {
  constexpr std::uint64_t kLargest = std::numeric_limits<std::uint32_t>::max();
  const std::uint64_t kilobytes = bytes / 1024 + (bytes % 1024 != 0 ? 1 : 0);
  return static_cast<std::uint32_t>(kilobytes < kLargest ? kilobytes : kLargest);
}

void WriteProductRecords(const InstallationRequest& request, const InstalledProductFacts& facts,
                         platform::Shell& shell, platform::IniFiles& iniFiles,
                         platform::Registry& registry, lib::EventLog& log) {
  WriteConfigIni(request, shell, iniFiles, log);
  WriteUninstallEntry(request, facts, registry, log);
  WriteMakerValue(request, registry, log);
}

}  // namespace kelvora::install
