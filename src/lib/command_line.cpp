#include "lib/command_line.h"

#include <array>
#include <span>

#include "lib/path_text.h"
#include "lib/program_path_prefix.h"

namespace kelvora::lib {
namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// The characters no file or folder name may hold: < > " | ? * and the control characters.
bool IsForbiddenInName(char16_t c) {
  return c < 0x20 || std::u16string_view(u"<>\"|?*").find(c) != std::u16string_view::npos;
}

bool HoldsForbidden(std::u16string_view text, std::u16string_view more = {}) {
  for (const char16_t c : text) {
    if (IsForbiddenInName(c) || more.find(c) != std::u16string_view::npos) return true;
  }
  return false;
}

// A switch's value: absent when the argument holds no "=", else what follows the first "="
// (which may be empty).
using Value = std::optional<std::u16string_view>;
// Why a switch's value was refused; nothing when the switch was taken.
using Refusal = std::optional<std::u16string_view>;

constexpr std::u16string_view kTakesNoValue = u"takes no value";
constexpr std::u16string_view kFullPathExpected =
    u"a full path is expected, such as C:\\Program Files\\Kelvora Dictionary";
constexpr std::u16string_view kForbiddenInPath =
    u"a path cannot hold / < > \" | ? * or control characters";
constexpr std::u16string_view kStrayColon = u"a colon belongs only after the drive letter";
constexpr std::u16string_view kEmptyFolderName = u"a folder name between backslashes is empty";
constexpr std::u16string_view kDotFolderName = u"the folder names . and .. are not allowed";
constexpr std::u16string_view kFolderNameEnd = u"a folder name cannot end with a space or a period";
constexpr std::u16string_view kRootRefused =
    u"a folder of its own is expected, not the root of a drive";
constexpr std::u16string_view kNetworkFolder =
    u"a network folder is not supported; a folder on a drive of this computer is expected";
constexpr std::u16string_view kLanguageExpected = u"en or fa is expected";
constexpr std::u16string_view kFileNameExpected = u"a file name is expected after =";
constexpr std::u16string_view kForbiddenInFileName =
    u"a file name cannot hold < > \" | ? * or control characters";

// One folder name of the installation folder. "." and ".." would lead elsewhere (C:\Windows\..
// is the drive's root), and Windows drops a trailing space or period, so "C:\ " would be the
// root too.
Refusal FolderNameProblem(std::u16string_view name) {
  if (name.empty()) return kEmptyFolderName;
  if (name == u"." || name == u"..") return kDotFolderName;
  if (name.back() == u' ' || name.back() == u'.') return kFolderNameEnd;
  return std::nullopt;
}

// The folder names after the drive's root ("C:\"), one trailing backslash
// allowed. Nothing after the root is refused: the product needs a folder of its own.
Refusal FolderNamesProblem(std::u16string_view rest) {
  if (!rest.empty() && rest.back() == u'\\') rest.remove_suffix(1);
  if (rest.empty()) return kRootRefused;
  while (true) {
    const std::size_t end = rest.find(u'\\');
    if (const Refusal problem = FolderNameProblem(rest.substr(0, end))) return problem;
    if (end == std::u16string_view::npos) return std::nullopt;
    rest.remove_prefix(end + 1);
  }
}

// The installation folder: "C:\folder..." on a drive of this computer. A slash is refused
// along with the other forbidden characters: Windows would take it as a separator, which the
// folder's own rules (made level by level at backslashes) would not. A network folder
// ("\\server\share\...") and the system's own path forms ("\\?\", "\\.\") are refused:
// the wizard never accepts one either (it finds no drive to measure), the COM servers and the
// uninstaller would run from a place that can vanish or change under them, and the account
// that runs an elevated setup often reaches no share at all.
Refusal InstallFolderProblem(std::u16string_view folder) {
  if (HoldsForbidden(folder, u"/")) return kForbiddenInPath;
  if (folder.starts_with(u"\\\\")) return kNetworkFolder;
  if (folder.size() < 3 || !IsAsciiLetter(folder[0]) || folder[1] != u':' || folder[2] != u'\\') {
    return kFullPathExpected;
  }
  folder.remove_prefix(3);
  if (folder.find(u':') != std::u16string_view::npos) return kStrayColon;
  return FolderNamesProblem(folder);
}

// What a run of backslashes (at the start of `rest`, `run` long) gives: how many backslashes,
// and whether the quote after it is a literal one, taken with them.
struct BackslashRun {
  std::size_t kept = 0;
  bool literalQuote = false;
};

BackslashRun ReadBackslashes(std::u16string_view rest, std::size_t run, bool quoted) {
  const bool beforeQuote = run < rest.size() && rest[run] == u'"';
  const bool odd = run % 2 == 1;
  // A quote followed by a blank or the line's end would close the quoted part.
  const bool closing = run + 1 >= rest.size() || IsBlank(rest[run + 1]);
  // Written by hand, C:\Folder\" keeps its backslash and the quote closes.
  if (!beforeQuote || (odd && quoted && closing)) return {.kept = run, .literalQuote = false};
  return {.kept = run / 2, .literalQuote = odd};
}

template <typename Switches, auto kFlag>
Refusal TakeFlag(Switches& switches, Value value) {
  if (value) return kTakesNoValue;
  switches.*kFlag = true;
  return std::nullopt;
}

template <typename Switches>
Refusal TakeLog(Switches& switches, Value value) {
  if (value && value->empty()) return kFileNameExpected;
  if (value && HoldsForbidden(*value)) return kForbiddenInFileName;
  switches.logFile = std::u16string(value.value_or(std::u16string_view()));
  return std::nullopt;
}

Refusal TakeFolder(SetupSwitches& switches, Value value) {
  if (!value || value->empty()) return kFullPathExpected;
  if (const Refusal problem = InstallFolderProblem(*value)) return problem;
  switches.folder = std::u16string(*value);
  return std::nullopt;
}

Refusal TakeLanguage(SetupSwitches& switches, Value value) {
  if (value && AsciiEqualIgnoringCase(*value, u"en")) {
    switches.language = Language::kEnglish;
  } else if (value && AsciiEqualIgnoringCase(*value, u"fa")) {
    switches.language = Language::kPersian;
  } else {
    return kLanguageExpected;
  }
  return std::nullopt;
}

// One switch a program takes: its name without "/" or "-", and what taking it does.
template <typename Switches>
struct SwitchRule {
  std::u16string_view name;
  Refusal (*take)(Switches& switches, Value value);
};

using SetupRule = SwitchRule<SetupSwitches>;
constexpr std::array kSetupRules = {
    SetupRule{u"SILENT", &TakeFlag<SetupSwitches, &SetupSwitches::silent>},
    SetupRule{u"VERYSILENT", &TakeFlag<SetupSwitches, &SetupSwitches::verySilent>},
    SetupRule{u"SUPPRESSMSGBOXES", &TakeFlag<SetupSwitches, &SetupSwitches::suppressMessageBoxes>},
    SetupRule{u"NORESTART", &TakeFlag<SetupSwitches, &SetupSwitches::noRestart>},
    SetupRule{u"LOG", &TakeLog<SetupSwitches>},
    SetupRule{u"NOICONS", &TakeFlag<SetupSwitches, &SetupSwitches::noIcons>},
    SetupRule{u"NODESKTOPICON", &TakeFlag<SetupSwitches, &SetupSwitches::noDesktopIcon>},
    SetupRule{u"DIR", &TakeFolder},
    SetupRule{u"LANG", &TakeLanguage},
    SetupRule{u"?", &TakeFlag<SetupSwitches, &SetupSwitches::help>},
    SetupRule{u"HELP", &TakeFlag<SetupSwitches, &SetupSwitches::help>},
};

using UninstallRule = SwitchRule<UninstallSwitches>;
constexpr std::array kUninstallRules = {
    UninstallRule{u"SILENT", &TakeFlag<UninstallSwitches, &UninstallSwitches::silent>},
    UninstallRule{u"VERYSILENT", &TakeFlag<UninstallSwitches, &UninstallSwitches::verySilent>},
    UninstallRule{u"SUPPRESSMSGBOXES",
                  &TakeFlag<UninstallSwitches, &UninstallSwitches::suppressMessageBoxes>},
    UninstallRule{u"NORESTART", &TakeFlag<UninstallSwitches, &UninstallSwitches::noRestart>},
    UninstallRule{u"LOG", &TakeLog<UninstallSwitches>},
};

template <typename Switches>
std::optional<SwitchError> TakeArgument(const std::u16string& argument,
                                        std::span<const SwitchRule<Switches>> rules,
                                        Switches& switches) {
  using Kind = SwitchError::Kind;
  if (!argument.empty() && argument[0] != u'/' && argument[0] != u'-') {
    return SwitchError{Kind::kNotASwitch, argument, u"a switch starts with / or -"};
  }
  const std::u16string_view body = std::u16string_view(argument).substr(argument.empty() ? 0 : 1);
  const std::size_t equals = body.find(u'=');
  const std::u16string_view name = body.substr(0, equals);
  const Value value =
      equals == std::u16string_view::npos ? Value() : Value(body.substr(equals + 1));
  for (const SwitchRule<Switches>& rule : rules) {
    if (!AsciiEqualIgnoringCase(name, rule.name)) continue;
    if (const Refusal refusal = rule.take(switches, value)) {
      return SwitchError{Kind::kInvalidValue, argument, std::u16string(*refusal)};
    }
    return std::nullopt;
  }
  return SwitchError{Kind::kUnknownSwitch, argument, u"unknown switch"};
}

// The one loop over the arguments of either program: every argument is read, the first error
// is kept, and after an error only how the run shows itself and where it logs remain.
//
// Nothing escapes it: the only failure left is memory running out (the arguments and their
// texts are copied), and then the line is unreadable and the run keeps the switches' defaults.
template <typename Switches>
ParsedSwitches<Switches> ParseWith(std::u16string_view commandLine,
                                   const platform::ProgramPath& program,
                                   std::span<const SwitchRule<Switches>> rules) noexcept {
  ParsedSwitches<Switches> parsed;
  try {
    for (const std::u16string& argument : SplitCommandLine(commandLine, program)) {
      std::optional<SwitchError> error = TakeArgument(argument, rules, parsed.switches);
      if (error && !parsed.error) parsed.error = std::move(error);
    }
  } catch (...) {
    // Empty texts take no memory, so this cannot fail again.
    parsed.switches = Switches();
    parsed.error = SwitchError{SwitchError::Kind::kUnreadable, {}, {}};
    return parsed;
  }
  if (parsed.error) {
    Switches kept;
    static_cast<RunSwitches&>(kept) = std::move(static_cast<RunSwitches&>(parsed.switches));
    parsed.switches = std::move(kept);
  }
  return parsed;
}

}  // namespace

std::vector<std::u16string> SplitCommandLine(std::u16string_view commandLine,
                                             const platform::ProgramPath& program) {
  std::vector<std::u16string> arguments;
  std::u16string current;
  bool inArgument = false;
  bool quoted = false;
  const std::size_t end = commandLine.size();
  for (std::size_t i = ProgramPathEnd(commandLine, program); i < end; ++i) {
    const char16_t c = commandLine[i];
    if (c == u'\\') {
      std::size_t run = 1;
      while (i + run < end && commandLine[i + run] == u'\\') ++run;
      const BackslashRun read = ReadBackslashes(commandLine.substr(i), run, quoted);
      current.append(read.kept, u'\\');
      if (read.literalQuote) current.push_back(u'"');
      i += read.literalQuote ? run : run - 1;
      inArgument = true;
    } else if (c == u'"') {
      quoted = !quoted;
      inArgument = true;
    } else if (IsBlank(c) && !quoted) {
      if (inArgument) arguments.push_back(std::move(current));
      current.clear();
      inArgument = false;
    } else {
      current.push_back(c);
      inArgument = true;
    }
  }
  if (inArgument) arguments.push_back(std::move(current));
  return arguments;
}

RunMode RunSwitches::Mode() const {
  if (verySilent) return RunMode::kVerySilent;
  return silent ? RunMode::kSilent : RunMode::kInteractive;
}

ParsedSwitches<SetupSwitches> ParseSetupCommandLine(std::u16string_view commandLine,
                                                    const platform::ProgramPath& program) noexcept {
  return ParseWith<SetupSwitches>(commandLine, program, kSetupRules);
}

ParsedSwitches<UninstallSwitches> ParseUninstallCommandLine(
    std::u16string_view commandLine, const platform::ProgramPath& program) noexcept {
  return ParseWith<UninstallSwitches>(commandLine, program, kUninstallRules);
}

std::u16string SwitchErrorLine(const SwitchError& error) {
  // An empty argument can only have been given as "".
  const std::u16string argument = error.argument.empty() ? u"\"\"" : error.argument;
  switch (error.kind) {
    case SwitchError::Kind::kNotASwitch:
      return u"Unknown switch: " + argument + u" (" + error.reason + u")";
    case SwitchError::Kind::kUnknownSwitch:
      return u"Unknown switch: " + argument;
    case SwitchError::Kind::kUnreadable:
      return u"The command line cannot be read: not enough memory";
    case SwitchError::Kind::kInvalidValue:
      break;
  }
  return u"Invalid value in " + argument + u": " + error.reason;
}

std::u16string SetupHelpText() {
  static constexpr std::u16string_view kLines[] = {
      u"Setup of Kelvora Dictionary",
      u"",
      u"Switches (each may also start with -; letter case does not matter):",
      u"  /SILENT            Install without questions; only the progress window is shown.",
      u"  /VERYSILENT        Install with nothing shown (wins over /SILENT).",
      u"  /SUPPRESSMSGBOXES  Show no message boxes in a silent run.",
      u"  /DIR=folder        Install into this folder: a full path on a drive of this",
      u"                     computer, not a drive's root nor a network folder.",
      u"  /LANG=en|fa        The language of setup and of the product: English or Persian.",
      u"  /NOICONS           Make no program group.",
      u"  /NODESKTOPICON     Make no desktop link.",
      u"  /NORESTART         Accepted; setup never restarts Windows.",
      u"  /LOG               Write a log to a file in the temporary folder.",
      u"  /LOG=file          Write a log to this file.",
      u"  /HELP or /?        Show this text.",
      u"",
      u"Without /SILENT or /VERYSILENT the wizard opens: /LANG skips the language dialog,",
      u"/DIR, /NOICONS and /NODESKTOPICON fill in the options page (the folder, the two",
      u"boxes unticked), where they can still be changed, and /LOG writes the log as well.",
      u"/SUPPRESSMSGBOXES acts in a silent run only.",
      u"",
      u"Exit codes of a silent or very silent run:",
      u"  0     Installed.",
      u"  87    A bad switch or value, or a log that cannot be written.",
      u"  112   Too little free space on the folder's drive.",
      u"  170   A program of the product runs.",
      u"  350   Capture components in use: marked for deletion at the restart, nothing installed.",
      u"  740   No administrator rights.",
      u"  1603  The installation failed, or the folder was refused.",
      u"  1618  Another copy of setup runs.",
      u"  1620  The payload is missing or damaged, or Setup.ini is invalid.",
      u"  1633  Requirements not met (Windows version, Tahoma font, Persian locale).",
      u"  1638  The product is already installed.",
  };
  std::u16string text;
  for (const std::u16string_view line : kLines) {
    text += line;
    text += u"\r\n";
  }
  return text;
}

}  // namespace kelvora::lib
