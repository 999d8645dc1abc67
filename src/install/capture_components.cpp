#include "install/capture_components.h"

#include <array>
#include <utility>

namespace kelvora::install {
namespace {

namespace mb = platform::mb;

constexpr char16_t kCaptureServer[] = u"WCaptureX.dll";
constexpr char16_t kMonitorServer[] = u"WMonitorX.dll";
constexpr char16_t kSystemServer[] = u"msjtes40.dll";

// The seven files of the set, in the order they are deleted and, for the restart fallback, in
// the order they are handed to the system (which deletes them in that order at the restart).
constexpr std::array<const char16_t*, 7> kDeletionOrder = {
    u"WMonitorX.dll", u"WCaptureX.dll", u"WMonitor.dll", u"WCapture.dll",
    u"WCustom.dll",   u"WHook.dll",     u"TCCons.dll"};
constexpr std::array<const char16_t*, 7> kRestartOrder = {
    u"WMonitorX.dll", u"WCaptureX.dll", u"WMonitor.dll", u"WCustom.dll",
    u"WCapture.dll",  u"WHook.dll",     u"TCCons.dll"};

// Long enough for the unregistered servers' files to be let go, and for the deletions to settle.
constexpr std::uint32_t kSettleMilliseconds = 1000;

}  // namespace

CaptureComponents::CaptureComponents(CaptureComponentServices services, std::u16string systemDir,
                                     lib::Language language)
    : s_(services), systemDir_(std::move(systemDir)), language_(language) {}

std::u16string CaptureComponents::InSystemFolder(const char16_t* name) const {
  return systemDir_ + name;
}

// Only the two servers tell whether an older set is there; the other five files do not.
bool CaptureComponents::ServersPresent() const {
  return s_.files.FileExists(InSystemFolder(kCaptureServer)) ||
         s_.files.FileExists(InSystemFolder(kMonitorServer));
}

// Outcomes are not examined: a server that cannot be unregistered is still deleted, or left
// for the restart.
void CaptureComponents::UnregisterServers() {
  s_.registration.UnregisterServer(InSystemFolder(kMonitorServer));
  s_.view.ProcessMessages();
  s_.registration.UnregisterServer(InSystemFolder(kCaptureServer));
  s_.view.ProcessMessages();
}

bool CaptureComponents::RefreshCaptureComponents() {
  if (!ServersPresent()) return true;
  UnregisterServers();
  s_.sleeper.Sleep(kSettleMilliseconds);
  // Archive alone takes away read-only, hidden and system, which would refuse the deletion.
  // A file that is not there, or that a running program holds, is passed over.
  for (const char16_t* name : kDeletionOrder) {
    s_.files.SetAttributes(InSystemFolder(name), platform::file_attributes::kArchive);
    s_.files.RemoveFile(InSystemFolder(name));
  }
  s_.view.ProcessMessages();
  s_.sleeper.Sleep(kSettleMilliseconds);
  if (!ServersPresent()) return true;

  s_.boxes.Show(RestartFallbackMessage(s_.view.MessageOwner(), language_));
  UnregisterServers();
  for (const char16_t* name : kRestartOrder) {
    if (s_.files.FileExists(InSystemFolder(name))) s_.files.DeleteAtRestart(InSystemFolder(name));
  }
  s_.view.RequestTermination();
  return false;
}

bool CaptureComponents::RegisterCaptureComponents() {
  const bool registered = s_.registration.RegisterServer(InSystemFolder(kCaptureServer)) &&
                          s_.registration.RegisterServer(InSystemFolder(kMonitorServer));
  if (!registered) {
    s_.boxes.Show(RegistrationFailureMessage(s_.view.MessageOwner()));
    s_.view.RequestTermination();
    return false;
  }
  // A system library that older systems may lack; the product does without it.
  s_.registration.RegisterServer(InSystemFolder(kSystemServer));
  return true;
}

platform::MessageBoxRequest RestartFallbackMessage(platform::WindowHandle owner,
                                                   lib::Language language) {
  if (language == lib::Language::kPersian) {
    return {
        .owner = owner,
        .text =
            u"چون شما از نسخه ديگري از فرهنگ لغت هوشمند Kelvora استفاده ميكنيد، بعضي از فايلها "
            u"بايد دوباره اجرا شوند.\r\n"
            u"اگر اين بار اولي است كه اين پيغام را ميبينيد، كامپيوتر را مجدداً راه اندازي كنيد و\r\n"
            u"برنامه نصب را دوباره اجرا كنيد.",
        .caption = u"Info",
        .flags = mb::kOk | mb::kIconInformation | mb::kRight,
        .languageId = lib::kPersianLanguageId};
  }
  return {.owner = owner,
          .text =
              u"Because you have another version(s) of kelvora dictionary installed, Some files "
              u"need to be intialized.\r\n"
              u"If this is not the first time you see this message, then please restart your "
              u"computer and\r\n"
              u"run Setup again.",
          .caption = u"Info",
          .flags = mb::kOk | mb::kIconInformation,
          .languageId = lib::kEnglishLanguageId};
}

platform::MessageBoxRequest RegistrationFailureMessage(platform::WindowHandle owner) {
  return {.owner = owner,
          .text = u"Can NOT register the server.\r\n\r\nTerminating application...",
          .caption = u"Error",
          .flags = mb::kOk | mb::kIconError,
          .languageId = std::nullopt};
}

}  // namespace kelvora::install
