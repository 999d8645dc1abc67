#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/interface_language.h"
#include "platform/program_path.h"

namespace kelvora::lib {

// The switches of setup.exe and UnInst.exe, for unattended deployment. A switch starts with "/"
// or "-"; its name runs up to the first "=" and is compared ignoring the case of ASCII letters;
// its value is what follows that "=". A switch given twice: the last one wins.

// The arguments of the process's whole command line, as the system hands it over (program path
// first), read by the rules of Windows programs (those of CommandLineToArgvW and the C runtime,
// which .NET and Python follow when they build a command line):
// - The program's path is dropped. Quoted, it ends at the next quote. Unquoted, as the list of
//   installed programs starts an unquoted UninstallString, it ends before the first blank that
//   follows a text naming `program`: its full or short path (each folder level in either form),
//   in any letter case of ASCII letters, ".exe" optional, or only its last levels (a path from
//   the current folder, the bare file name). Where no text names it, at the first blank.
// - After it, spaces and tabs outside quotes separate the arguments; a quote toggles quoting and
//   is removed; "" alone is an empty argument.
// - Backslashes: 2n of them before a quote give n and the quote acts; 2n+1 before a quote give n
//   and a literal quote; elsewhere they are literal. So /DIR="C:\Program Files\Kelvora\\"
//   (as those programs quote a trailing backslash) is the folder C:\Program Files\Kelvora\.
//   One exception keeps the form written by hand: inside quotes, an odd run before a quote that
//   ends the argument (a blank or the line's end follows) stays as written and the quote closes,
//   so /DIR="C:\Program Files\Kelvora\" is that folder too. The plain rules would read a
//   literal quote there, which no switch accepts, so no line they accept is read otherwise.
std::vector<std::u16string> SplitCommandLine(std::u16string_view commandLine,
                                             const platform::ProgramPath& program);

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
    kUnreadable,     // the command line could not be read at all (memory ran out); no argument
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

// Both take the whole command line, program path first, and the running program's own path.
// Neither throws: a line that cannot be read at all gives an error of kind kUnreadable, and
// the switches' defaults (an interactive run without a log).
ParsedSwitches<SetupSwitches> ParseSetupCommandLine(std::u16string_view commandLine,
                                                    const platform::ProgramPath& program) noexcept;
ParsedSwitches<UninstallSwitches> ParseUninstallCommandLine(
    std::u16string_view commandLine, const platform::ProgramPath& program) noexcept;

// The error as one English line for a message box and the log:
// "Unknown switch: /FOO", "Invalid value in /DIR=relative: a full path is expected, ...".
std::u16string SwitchErrorLine(const SwitchError& error);

// setup.exe's switches and exit codes, one line each, in English with CR LF line ends.
std::u16string SetupHelpText();

}  // namespace kelvora::lib
