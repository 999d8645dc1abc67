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

std::u16string Result(bool done) { return done ? u"done" : u"failed"; }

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
  Unregister(kMonitorServer);
  s_.view.ProcessMessages();
  Unregister(kCaptureServer);
  s_.view.ProcessMessages();
}

// Each step on a component is logged with its result, which only the log looks at.
void CaptureComponents::Unregister(const char16_t* name) {
  const bool done = s_.registration.UnregisterServer(InSystemFolder(name));
  s_.log.Write(u"Unregister " + InSystemFolder(name) + u": " + Result(done));
}

bool CaptureComponents::Register(const char16_t* name) {
  const bool done = s_.registration.RegisterServer(InSystemFolder(name));
  s_.log.Write(u"Register " + InSystemFolder(name) + u": " + Result(done));
  return done;
}

// Archive alone takes away read-only, hidden and system, which would refuse the deletion.
// A file that is not there, or that a running program holds, is passed over.
void CaptureComponents::Delete(const char16_t* name) {
  s_.files.SetAttributes(InSystemFolder(name), platform::file_attributes::kArchive);
  const bool done = s_.files.RemoveFile(InSystemFolder(name));
  s_.log.Write(u"Delete " + InSystemFolder(name) + u": " + Result(done));
}

void CaptureComponents::MarkForRestart(const char16_t* name) {
  const bool done = s_.files.DeleteAtRestart(InSystemFolder(name));
  s_.log.Write(u"Delete at the next restart " + InSystemFolder(name) + u": " +
               (done ? u"marked" : u"failed"));
}

bool CaptureComponents::RefreshCaptureComponents() {
  if (!ServersPresent()) {
    s_.log.Write(u"Capture components: no older set in " + systemDir_);
    return true;
  }
  s_.log.Write(u"Capture components: an older set in " + systemDir_ + u" is replaced");
  UnregisterServers();
  s_.sleeper.Sleep(kSettleMilliseconds);
  for (const char16_t* name : kDeletionOrder) Delete(name);
  s_.view.ProcessMessages();
  s_.sleeper.Sleep(kSettleMilliseconds);
  if (!ServersPresent()) return true;

  s_.boxes.Show(RestartFallbackMessage(s_.view.MessageOwner(), language_));
  UnregisterServers();
  for (const char16_t* name : kRestartOrder) {
    if (s_.files.FileExists(InSystemFolder(name))) MarkForRestart(name);
  }
  s_.view.RequestTermination();
  return false;
}

bool CaptureComponents::RegisterCaptureComponents() {
  const bool registered = Register(kCaptureServer) && Register(kMonitorServer);
  if (!registered) {
    s_.boxes.Show(RegistrationFailureMessage(s_.view.MessageOwner()));
    s_.view.RequestTermination();
    return false;
  }
  // A system library that older systems may lack; the product does without it.
  Register(kSystemServer);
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
