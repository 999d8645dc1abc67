#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/interface_language.h"

namespace kelvora::lib {

// The switches of setup.exe and UnInst.exe, for unattended deployment. A switch starts with "/"
// or "-"; its name runs up to the first "=" and is compared ignoring the case of ASCII letters;
// its value is what follows that "=". A switch given twice: the last one wins.

// The arguments of the process's whole command line, as the system hands it over (program path
// first). The program's path is dropped: when it starts with a quote it ends at the next quote,
// otherwise at the first space or tab. After it, spaces and tabs outside quotes separate the
// arguments; every quote toggles quoting and is removed; backslashes are always literal, so
// /DIR="C:\Program Files\Kelvora\" keeps its trailing backslash. "" alone is an empty argument.
std::vector<std::u16string> SplitCommandLine(std::u16string_view commandLine);

// How a run shows itself.
enum class RunMode : std::uint8_t {
  kInteractive,  // no /SILENT nor /VERYSILENT
  kSilent,       // /SILENT: no questions, the progress only
  kVerySilent,   // /VERYSILENT (also with /SILENT): nothing shown
};

// What both programs take: how the run shows itself and where it logs. This part is kept even
// when the command line holds an error, so that the error is reported the run's own way.
struct RunSwitches {
  bool silent = false;                    // /SILENT
  bool verySilent = false;                // /VERYSILENT
  bool suppressMessageBoxes = false;      // /SUPPRESSMSGBOXES
  bool noRestart = false;                 // /NORESTART: accepted; neither program restarts
  std::optional<std::u16string> logFile;  // /LOG=file; /LOG alone: empty, the temporary folder

  RunMode Mode() const;
  bool Unattended() const { return Mode() != RunMode::kInteractive; }
};

struct SetupSwitches : RunSwitches {
  bool noIcons = false;                  // /NOICONS: no program group
  bool noDesktopIcon = false;            // /NODESKTOPICON: no desktop link
  bool help = false;                     // /? or /HELP
  std::optional<std::u16string> folder;  // /DIR=folder, a full path as given
  std::optional<Language> language;      // /LANG=en|fa
};

struct UninstallSwitches : RunSwitches {};

// The first argument that could not be taken, exactly as given, and why.
struct SwitchError {
  enum class Kind : std::uint8_t {
    kNotASwitch,     // an argument that starts with neither "/" nor "-"
    kUnknownSwitch,  // also an empty argument
    kInvalidValue,   // a value where none belongs, or a value missing or malformed
  };
  Kind kind = Kind::kUnknownSwitch;
  std::u16string argument;
  std::u16string reason;  // short, in English: "unknown switch", "takes no value", ...
};

// The switches of a command line, or its first error. Every argument is read even after an
// error; then only the RunSwitches part holds what was recognised, the rest is left at its
// defaults.
template <typename Switches>
struct ParsedSwitches {
  Switches switches;
  std::optional<SwitchError> error;

  bool Valid() const { return !error.has_value(); }
};

// Both take the whole command line, program path first.
ParsedSwitches<SetupSwitches> ParseSetupCommandLine(std::u16string_view commandLine);
ParsedSwitches<UninstallSwitches> ParseUninstallCommandLine(std::u16string_view commandLine);

// The error as one English line for a message box and the log:
// "Unknown switch: /FOO", "Invalid value in /DIR=relative: a full path is expected, ...".
std::u16string SwitchErrorLine(const SwitchError& error);

// setup.exe's switches and exit codes, one line each, in English with CR LF line ends.
std::u16string SetupHelpText();

}  // namespace kelvora::lib
