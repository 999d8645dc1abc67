/*
 * Carries one run of the uninstaller from its raw command line to its exit code. The switches are
 * parsed first, because the log, the message boxes and the choice of window all depend on them. A
 * bad switch is answered before a log that cannot be created, and both before the removal starts.
 * The removal then runs on the caller's services with the boxes, view, mode and log replaced, and
 * a standard exception that leaves it is turned into a box and an exit code here.
 */
#include "uninstall/uninstaller_command.h"

#include <exception>
#include <memory>
#include <utility>

#include "lib/integer_text.h"
#include "lib/logged_message_boxes.h"
#include "lib/run_log.h"
#include "platform/os_error.h"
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

// The interactive case breaks out instead of returning, so the last return serves it and also a
// value outside the enumeration.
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

// Hands the code back after logging it, so that a caller can log and return in one statement; 87
// is written as "Exit code 87: " and its text.
int Ended(lib::EventLog& log, int exitCode) {
  log.Write(u"Exit code " + lib::DecimalText(exitCode) + u": " +
            std::u16string(ExitCodeText(exitCode)));
  return exitCode;
}

}  // namespace

int RunUninstallerCommand(std::u16string_view commandLine, const platform::ProgramPath& program,
                          const UninstallServices& services, platform::LogFiles& logFiles,
                          const platform::Clock& clock) {
  const lib::ParsedSwitches<lib::UninstallSwitches> parsed =
      lib::ParseUninstallCommandLine(commandLine, program);
  const lib::RunMode mode = parsed.switches.Mode();
  const bool unattended = parsed.switches.Unattended();
  lib::RunLog opened =
      lib::OpenRunLog(parsed.switches.logFile, logFiles, clock, kUninstallerLogName);
  // A reference into `opened`, which therefore has to live as long as anything that writes to the
  // log.
  lib::EventLog& log = opened.log;
  lib::LoggedMessageBoxes boxes(services.boxes, log, unattended);

  // Written before the switches are judged, so that a run refused for a bad switch still records
  // what it was given.
  log.Write(u"Command line: " + std::u16string(commandLine));
  log.Write(u"Run: " + std::u16string(ModeText(mode)));
  if (parsed.error) {
    boxes.Show(ErrorBox(services.view.MessageOwner(),
                        lib::SwitchErrorLine(*parsed.error) + u"\r\n\r\n" +
                            std::u16string(kSwitchesLine) + std::u16string(kNothingRemoved)));
    return Ended(log, kExitBadSwitch);
  }
  if (opened.unwritable) {
    // A run with nobody at the screen and no log would leave no trace of what it did: it
    // changes nothing. Its caller learns why from the exit code alone.
    if (unattended) return kExitBadSwitch;
    boxes.Show(ErrorBox(services.view.MessageOwner(), u"The log file cannot be created: " +
                                                          *opened.unwritable +
                                                          std::u16string(kNothingRemoved)));
    return kExitFailed;
  }

  // Declared outside the try block because `view` may refer to it, and the handler below still
  // uses `view`.
  HiddenRemovalView hidden;
  RemovalView& view = mode == lib::RunMode::kVerySilent ? hidden : services.view;
  // The service members are references, so no service is copied. The boxes, the log and possibly
  // the view belong to this call, and `run` must not be kept after it returns.
  const UninstallServices run{.system = services.system,
                              .files = services.files,
                              .textFiles = services.textFiles,
                              .iniFiles = services.iniFiles,
                              .registry = services.registry,
                              .processes = services.processes,
                              .boxes = boxes,
                              .sharedMemory = services.sharedMemory,
                              .shell = services.shell,
                              .security = services.security,
                              .view = view,
                              .mode = mode,
                              .log = log};
  try {
    return Ended(log, RunUninstaller(run));
  } catch (const std::exception& error) {
    // Whatever was removed stays removed; the user (or the log) learns why the rest was not.
    view.Close();
    // The owner is asked for after Close, so the box gets whatever window the view names once it
    // has been closed.
    boxes.Show(ErrorBox(view.MessageOwner(), platform::ErrorText(error)));
    return Ended(log, kExitFailed);
  }
}

}  // namespace kelvora::uninstall
