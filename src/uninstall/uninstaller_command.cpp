#include "uninstall/uninstaller_command.h"

#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include "lib/logged_message_boxes.h"
#include "platform/os_error.h"
#include "platform/utf.h"
#include "uninstall/hidden_removal_view.h"
#include "uninstall/uninstall_messages.h"

namespace kelvora::uninstall {
namespace {

constexpr std::u16string_view kSwitchesLine =
    u"Switches: /SILENT, /VERYSILENT, /SUPPRESSMSGBOXES, /NORESTART, /LOG, /LOG=file";
constexpr std::u16string_view kNothingRemoved = u"\r\n\r\nNothing was removed.";

// The program's own errors, in English, as the box of an error of the system shows them.
platform::MessageBoxRequest ErrorBox(platform::WindowHandle owner, std::u16string text) {
  return {.owner = owner,
          .text = std::move(text),
          .caption = UninstallerTitle(lib::Language::kEnglish),
          .flags = platform::mb::kOk | platform::mb::kIconError,
          .languageId = std::nullopt};
}

std::u16string_view ModeText(lib::RunMode mode) {
  switch (mode) {
    case lib::RunMode::kSilent:
      return u"silent, the progress window only";
    case lib::RunMode::kVerySilent:
      return u"very silent, nothing shown";
    case lib::RunMode::kInteractive:
      break;
  }
  return u"interactive";
}

// The log the switches ask for: written nowhere without /LOG, nothing when its file cannot be
// created.
struct OpenedLog {
  std::optional<lib::EventLog> log;
  std::u16string path;
};

OpenedLog OpenLog(const lib::RunSwitches& switches, platform::LogFiles& logFiles,
                  const platform::Clock& clock) {
  if (!switches.logFile) return {lib::EventLog(), {}};
  std::u16string path = *switches.logFile;
  if (path.empty()) {
    const std::u16string folder = logFiles.TemporaryFolder();
    // Without its folder the name would land in the current folder, the installation folder.
    if (folder.empty()) return {std::nullopt, u"(the temporary folder is unknown)"};
    path = folder + DefaultLogName(logFiles.LocalTimeStamp());
  }
  std::unique_ptr<platform::LogFile> file = logFiles.Create(path);
  if (!file) return {std::nullopt, path};
  return {lib::EventLog(std::move(file), clock), path};
}

int Ended(lib::EventLog& log, int exitCode) {
  log.Write(u"Exit code " + platform::Utf8ToUtf16(std::to_string(exitCode)) + u": " +
            std::u16string(ExitCodeText(exitCode)));
  return exitCode;
}

}  // namespace

std::u16string DefaultLogName(std::u16string_view timeStamp) {
  return u"Kelvora Dictionary Uninstall " + std::u16string(timeStamp) + u".log";
}

int RunUninstallerCommand(std::u16string_view commandLine, const UninstallServices& services,
                          platform::LogFiles& logFiles, const platform::Clock& clock) {
  const lib::ParsedSwitches<lib::UninstallSwitches> parsed =
      lib::ParseUninstallCommandLine(commandLine);
  const lib::RunMode mode = parsed.switches.Mode();
  const bool unattended = parsed.switches.Unattended();
  OpenedLog opened = OpenLog(parsed.switches, logFiles, clock);
  lib::EventLog& log = opened.log ? *opened.log : lib::EventLog::Nowhere();
  lib::LoggedMessageBoxes boxes(services.boxes, log, unattended);

  log.Write(u"Command line: " + std::u16string(commandLine));
  log.Write(u"Run: " + std::u16string(ModeText(mode)));
  if (parsed.error) {
    boxes.Show(ErrorBox(services.view.MessageOwner(),
                        lib::SwitchErrorLine(*parsed.error) + u"\r\n\r\n" +
                            std::u16string(kSwitchesLine) + std::u16string(kNothingRemoved)));
    return Ended(log, kExitBadSwitch);
  }
  if (!opened.log) {
    // A run with nobody at the screen and no log would leave no trace of what it did: it
    // changes nothing. Its caller learns why from the exit code alone.
    if (unattended) return kExitBadSwitch;
    boxes.Show(ErrorBox(
        services.view.MessageOwner(),
        u"The log file cannot be created: " + opened.path + std::u16string(kNothingRemoved)));
    return kExitFailed;
  }

  HiddenRemovalView hidden;
  RemovalView& view = mode == lib::RunMode::kVerySilent ? hidden : services.view;
  const UninstallServices run{.system = services.system,
                              .files = services.files,
                              .textFiles = services.textFiles,
                              .iniFiles = services.iniFiles,
                              .registry = services.registry,
                              .processes = services.processes,
                              .boxes = boxes,
                              .sharedMemory = services.sharedMemory,
                              .shell = services.shell,
                              .view = view,
                              .mode = mode,
                              .log = log};
  try {
    return Ended(log, RunUninstaller(run));
  } catch (const std::exception& error) {
    // Whatever was removed stays removed; the user (or the log) learns why the rest was not.
    view.Close();
    boxes.Show(ErrorBox(view.MessageOwner(), platform::ErrorText(error)));
    return Ended(log, kExitFailed);
  }
}

}  // namespace kelvora::uninstall
