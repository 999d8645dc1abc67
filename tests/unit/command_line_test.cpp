/*
 * Checks how a Windows command line is turned into arguments, and arguments into the switches of
 * setup and of the uninstaller. SplitCommandLine drops the program path, which it can recognise
 * even unquoted and with blanks because it is given the program's own path in two forms, and
 * splits the rest by the quoting rules. The parse functions take the same two inputs and return
 * the switches together with the first error, so the tests check Valid() before they read the
 * error. SwitchErrorLine turns such an error into one line of text.
 */
#include "lib/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/utf.h"

namespace kelvora::lib {
namespace {

using Kind = SwitchError::Kind;
using Arguments = std::vector<std::u16string>;

// UTF-8 is only for the messages of failing cases; the comparisons are made on the UTF-16 text.
std::string Narrow(std::u16string_view text) { return platform::Utf16ToUtf8(text); }

// setup.exe in a payload folder, on a volume with short names.
const platform::ProgramPath kSetup = {.full = u"C:\\Setup Files\\setup.exe",
                                      .shortForm = u"C:\\SETUPF~1\\setup.exe"};
// The installed uninstaller, in the folder proposed by default.
const platform::ProgramPath kUninstaller = {
    .full = u"C:\\Program Files\\Kelvora Dictionary\\UnInst.exe",
    .shortForm = u"C:\\PROGRA~1\\KELVOR~1\\UnInst.exe"};

// Quotes join and vanish: /L""OG gives /LOG. Standing alone, a pair of quotes is still an
// argument, an empty one, so /a "" /b gives three arguments. Blanks and tabs may be repeated
// between arguments, and blanks at the end of the line add none.
TEST(CommandLineSplit, ArgumentsAfterTheProgramPath) {
  const struct {
    std::u16string line;
    Arguments arguments;
  } cases[] = {
      {u"setup.exe", {}},
      {u"\"C:\\Setup Files\\setup.exe\"", {}},
      {u"setup.exe /SILENT", {u"/SILENT"}},
      {u"\"C:\\Setup Files\\setup.exe\" /SILENT /LANG=fa", {u"/SILENT", u"/LANG=fa"}},
      // The quoted program path ends at its closing quote, even with no blank after it.
      {u"\"C:\\a b\\setup.exe\"/SILENT", {u"/SILENT"}},
      // An unquoted path that does not name the program ends at the first blank.
      {u"C:\\Setup\"x\\setup.exe /a", {u"/a"}},
      {u"setup.exe\t/a\t\t/b", {u"/a", u"/b"}},
      {u"setup.exe   /a    /b   ", {u"/a", u"/b"}},
      {u"setup.exe /DIR=\"C:\\Program Files\\Kelvora\"", {u"/DIR=C:\\Program Files\\Kelvora"}},
      {u"setup.exe \"/DIR=C:\\a b\" /SILENT", {u"/DIR=C:\\a b", u"/SILENT"}},
      // Quotes in the middle toggle quoting and vanish.
      {u"setup.exe /DIR=C:\\Pro\"gram Files\"\\K /a", {u"/DIR=C:\\Program Files\\K", u"/a"}},
      {u"setup.exe /L\"\"OG", {u"/LOG"}},
      {u"setup.exe \"\"", {u""}},
      {u"setup.exe /a \"\" /b", {u"/a", u"", u"/b"}},
      {u"setup.exe \"\t\"", {u"\t"}},
      // A quote left open runs to the end of the line.
      {u"setup.exe \"/DIR=C:\\a b", {u"/DIR=C:\\a b"}},
      {u"\"C:\\unclosed setup.exe /SILENT", {}},
      {u"", {}},
  };
  // The quote inside C:\Setup"x\setup.exe does not open a quoted part: if it did, the blank after
  // it would belong to the path and /a would be lost. A path that begins with a quote and has no
  // closing one takes the whole line, which leaves no arguments.
  for (const auto& c : cases) {
    EXPECT_EQ(SplitCommandLine(c.line, kSetup), c.arguments) << Narrow(c.line);
  }
}

// The command lines Windows hands a program, each as GetCommandLineW returns it. The list of
// installed programs starts the unquoted UninstallString exactly as written.
TEST(CommandLineSplit, TheProgramsOwnPathInEveryFormWindowsHandsIt) {
  // On a volume without short names both forms are the same text; the path has to be recognised
  // all the same.
  const platform::ProgramPath withoutShortNames = {
      .full = u"C:\\Program Files\\Kelvora Dictionary\\UnInst.exe",
      .shortForm = u"C:\\Program Files\\Kelvora Dictionary\\UnInst.exe"};
  // Both paths are empty, so no program path can match and the split falls back to the first
  // blank.
  const platform::ProgramPath unknown = {};
  // Long and short names may be mixed: C:\PROGRA~1\Kelvora Dictionary\UnInst.exe takes its first
  // folder from shortForm and the second from full. Comparing the line with each form only as a
  // whole would miss it.
  const struct {
    std::u16string line;
    const platform::ProgramPath& program;
    Arguments arguments;
  } cases[] = {
      {u"C:\\Program Files\\Kelvora Dictionary\\UnInst.exe", kUninstaller, {}},
      {u"C:\\Program Files\\Kelvora Dictionary\\UnInst.exe /SILENT", kUninstaller, {u"/SILENT"}},
      {u"C:\\Program Files\\Kelvora Dictionary\\UnInst.exe\t/LOG  /SILENT ",
       kUninstaller,
       {u"/LOG", u"/SILENT"}},
      {u"\"C:\\Program Files\\Kelvora Dictionary\\UnInst.exe\" /SILENT",
       kUninstaller,
       {u"/SILENT"}},
      // Another letter case.
      {u"c:\\PROGRAM FILES\\kelvora dictionary\\uninst.EXE /SILENT", kUninstaller, {u"/SILENT"}},
      // The short form, whole or level by level, in any case.
      {u"C:\\PROGRA~1\\KELVOR~1\\UnInst.exe /SILENT", kUninstaller, {u"/SILENT"}},
      {u"c:\\progra~1\\kelvor~1\\uninst.exe", kUninstaller, {}},
      {u"C:\\PROGRA~1\\Kelvora Dictionary\\UnInst.exe /SILENT", kUninstaller, {u"/SILENT"}},
      // Without ".exe", which Windows adds when it looks for the program.
      {u"C:\\Program Files\\Kelvora Dictionary\\UnInst /SILENT", kUninstaller, {u"/SILENT"}},
      // From the current folder, or the bare name.
      {u"Kelvora Dictionary\\UnInst.exe /SILENT", kUninstaller, {u"/SILENT"}},
      {u"UnInst.exe /SILENT", kUninstaller, {u"/SILENT"}},
      {u"uninst /SILENT", kUninstaller, {u"/SILENT"}},
      {u"\"UnInst\" /SILENT", kUninstaller, {u"/SILENT"}},
      {u"C:\\Program Files\\Kelvora Dictionary\\UnInst.exe /SILENT",
       withoutShortNames,
       {u"/SILENT"}},
      // Setup unpacked into a folder with a blank, started by a tool without quotes.
      {u"C:\\Setup Files\\setup.exe /VERYSILENT /DIR=C:\\K",
       kSetup,
       {u"/VERYSILENT", u"/DIR=C:\\K"}},
      {u"C:\\SETUPF~1\\SETUP.EXE /VERYSILENT", kSetup, {u"/VERYSILENT"}},
      {u"setup /X", kSetup, {u"/X"}},
      // A path that names another program, or a program that does not know its own path: the
      // path ends at the first blank, and the rest are arguments (refused as switches).
      {u"C:\\Program Files\\Other Product\\UnInst.exe /SILENT",
       kUninstaller,
       {u"Files\\Other", u"Product\\UnInst.exe", u"/SILENT"}},
      {u"C:\\Program Files\\Kelvora Dictionary\\UnInst.exe /SILENT",
       unknown,
       {u"Files\\Kelvora", u"Dictionary\\UnInst.exe", u"/SILENT"}},
      {u"D:\\Program Files\\Kelvora Dictionary\\UnInst.exe",
       kUninstaller,
       {u"Files\\Kelvora", u"Dictionary\\UnInst.exe"}},
      // A leading blank leaves the program path empty.
      {u" /SILENT", kUninstaller, {u"/SILENT"}},
  };
  // The same line gives one argument with kUninstaller and three with unknown. Recognised, the
  // whole path is skipped and /SILENT remains; unrecognised, the path ends after C:\Program, and
  // its other pieces Files\Kelvora and Dictionary\UnInst.exe come out as arguments. The drive
  // letter counts as well, so the D: line is not recognised although the rest of the path agrees.
  for (const auto& c : cases) {
    EXPECT_EQ(SplitCommandLine(c.line, c.program), c.arguments) << Narrow(c.line);
  }
}

// Backslashes and quotes by the rules of Windows programs, with command lines as programs that
// follow them write them (Python's subprocess.list2cmdline, .NET's argument lists), and as
// people write a folder by hand.
TEST(CommandLineSplit, StandardQuoting) {
  // The texts are C++ literals, so each backslash on the command line is written twice here. In
  // real characters, /a\\"b c" has two backslashes before the quote: one remains, the quote opens
  // a quoted part and the blank stays, giving /a\b c. With three, one backslash and a literal
  // quote remain, as in /a\"b.
  const struct {
    std::u16string arguments;
    // A single backslash and a quote within a quoted part depend on what follows. In
    // /DIR="C:\Program Files\Kelvora\" /SILENT a blank follows, so the backslash is kept and the
    // quote closes; taken as an escape it would swallow /SILENT into the folder. In
    // "/LOG=C:\a\"b.log" a letter follows, so the quote is literal.
    Arguments expected;
  } cases[] = {
      // list2cmdline(["/DIR=C:\\Program Files\\Kelvora\\", "/SILENT"])
      {u"\"/DIR=C:\\Program Files\\Kelvora\\\\\" /SILENT",
       {u"/DIR=C:\\Program Files\\Kelvora\\", u"/SILENT"}},
      {u"/DIR=\"C:\\Program Files\\Kelvora\\\\\"", {u"/DIR=C:\\Program Files\\Kelvora\\"}},
      // list2cmdline(["/VERYSILENT", "/LOG=C:\\My Logs\\u.log", "/DIR=C:\\Kelvora\\"])
      {u"/VERYSILENT \"/LOG=C:\\My Logs\\u.log\" /DIR=C:\\Kelvora\\",
       {u"/VERYSILENT", u"/LOG=C:\\My Logs\\u.log", u"/DIR=C:\\Kelvora\\"}},
      // list2cmdline(["/DIR=C:\\a b\\", "/LOG=C:\\c d\\"])
      {u"\"/DIR=C:\\a b\\\\\" \"/LOG=C:\\c d\\\\\"", {u"/DIR=C:\\a b\\", u"/LOG=C:\\c d\\"}},
      // list2cmdline(["/DIR=C:\\Program Files\\Kelvora\\\\"]): two backslashes stay two.
      {u"\"/DIR=C:\\Program Files\\Kelvora\\\\\\\\\"", {u"/DIR=C:\\Program Files\\Kelvora\\\\"}},
      // list2cmdline(["/LOG=C:\\a b\\x\"y.log", "/SILENT"]): an escaped quote is a quote.
      {u"\"/LOG=C:\\a b\\x\\\"y.log\" /SILENT", {u"/LOG=C:\\a b\\x\"y.log", u"/SILENT"}},
      // list2cmdline(["", ""])
      {u"\"\" \"\"", {u"", u""}},
      // 2n backslashes and a quote: n, and the quote acts; 2n+1: n and a literal quote.
      {u"/a\\\\\"b c\"", {u"/a\\b c"}},
      {u"/a\\\\\\\\\"b c\"", {u"/a\\\\b c"}},
      {u"/a\\\"b c", {u"/a\"b", u"c"}},
      {u"/a\\\\\\\"b", {u"/a\\\"b"}},
      {u"/DIR=C:\\\"Program Files\"\\K", {u"/DIR=C:\"Program", u"Files\\K"}},
      // Backslashes before anything else are themselves.
      {u"/DIR=C:\\\\a\\\\\\b\\", {u"/DIR=C:\\\\a\\\\\\b\\"}},
      // Written by hand: one backslash before the quote that ends the argument stays.
      {u"/DIR=\"C:\\Program Files\\Kelvora\\\" /SILENT",
       {u"/DIR=C:\\Program Files\\Kelvora\\", u"/SILENT"}},
      {u"\"/DIR=C:\\Program Files\\Kelvora\\\"", {u"/DIR=C:\\Program Files\\Kelvora\\"}},
      {u"\"/DIR=C:\\a b\\\"\t/SILENT", {u"/DIR=C:\\a b\\", u"/SILENT"}},
      // ... but not before a quote inside the argument.
      {u"\"/LOG=C:\\a\\\"b.log\"", {u"/LOG=C:\\a\"b.log"}},
  };
  // In /DIR=C:\"Program Files"\K the first quote is escaped and so literal, which leaves the blank
  // outside quotes and splits the argument there. The second quote opens a quoted part that runs
  // to the end of the line, so the second argument is Files\K.
  for (const auto& c : cases) {
    EXPECT_EQ(SplitCommandLine(u"setup.exe " + c.arguments, kSetup), c.expected)
        << Narrow(c.arguments);
  }
}

// Puts the quoted program path in front, so a case lists only its arguments. With empty arguments
// the line ends in the separating blank, which must not count as an argument.
ParsedSwitches<SetupSwitches> ParseSetup(std::u16string_view arguments) {
  return ParseSetupCommandLine(u"\"C:\\Setup Files\\setup.exe\" " + std::u16string(arguments),
                               kSetup);
}

// What a valid setup command line sets, written out so that a case names only what it sets.
struct Expected {
  // The defaults are the state after a command line without switches. A case sets members by name
  // in the order of declaration, as C++ requires of designated initialisers, so moving a member
  // can stop existing cases from compiling.
  bool silent = false;
  bool verySilent = false;
  bool suppressMessageBoxes = false;
  bool noRestart = false;
  // Three states: no value when /LOG is not given, an empty text for /LOG without a name, and
  // otherwise the name.
  std::optional<std::u16string> logFile;
  bool noIcons = false;
  bool noDesktopIcon = false;
  bool help = false;
  std::optional<std::u16string> folder;
  // No value means that the command line chose no language, which differs from choosing English.
  std::optional<Language> language;
};

// Compares all ten fields, set or not, so a switch that sets one too many is caught. A field added
// to SetupSwitches goes unchecked until it is added here and in Expected. EXPECT goes on after a
// difference, so one run shows them all.
void ExpectSwitches(const SetupSwitches& s, const Expected& e) {
  EXPECT_EQ(s.silent, e.silent);
  EXPECT_EQ(s.verySilent, e.verySilent);
  EXPECT_EQ(s.suppressMessageBoxes, e.suppressMessageBoxes);
  EXPECT_EQ(s.noRestart, e.noRestart);
  EXPECT_EQ(s.logFile, e.logFile);
  EXPECT_EQ(s.noIcons, e.noIcons);
  EXPECT_EQ(s.noDesktopIcon, e.noDesktopIcon);
  EXPECT_EQ(s.help, e.help);
  EXPECT_EQ(s.folder, e.folder);
  EXPECT_EQ(s.language, e.language);
}

// Switches start with / or - and ignore letter case. The value begins after the first equals sign,
// so /DIR=C:\a=b\c gives the folder C:\a=b\c and a file name such as a=b.log is kept whole.
TEST(CommandLineSetup, ValidSwitches) {
  // When a switch is repeated the later one replaces the earlier in full: /LOG=a.log /LOG ends
  // with an empty name, not with a.log.
  const struct {
    std::u16string arguments;
    Expected expected;
  } cases[] = {
      {u"", {}},
      {u"/SILENT", {.silent = true}},
      {u"-silent", {.silent = true}},
      {u"/VerySilent", {.verySilent = true}},
      {u"/SUPPRESSMSGBOXES", {.suppressMessageBoxes = true}},
      {u"/NORESTART", {.noRestart = true}},
      {u"/NOICONS", {.noIcons = true}},
      {u"-nodesktopicon", {.noDesktopIcon = true}},
      {u"/?", {.help = true}},
      {u"-?", {.help = true}},
      {u"/help", {.help = true}},
      {u"/LOG", {.logFile = u""}},
      {u"/log=C:\\Logs\\setup.log", {.logFile = u"C:\\Logs\\setup.log"}},
      {u"/LOG=setup.log", {.logFile = u"setup.log"}},
      {u"/LOG=\"C:\\My Logs\\a=b.log\"", {.logFile = u"C:\\My Logs\\a=b.log"}},
      {u"/LANG=en", {.language = Language::kEnglish}},
      {u"-lang=FA", {.language = Language::kPersian}},
      {u"/LANG=Fa", {.language = Language::kPersian}},
      {u"/DIR=C:\\Kelvora", {.folder = u"C:\\Kelvora"}},
      {u"/dir=d:\\Kelvora\\", {.folder = u"d:\\Kelvora\\"}},
      {u"/DIR=\"C:\\Program Files\\Kelvora Dictionary\\\"",
       {.folder = u"C:\\Program Files\\Kelvora Dictionary\\"}},
      {u"\"/DIR=C:\\Program Files\\K\"", {.folder = u"C:\\Program Files\\K"}},
      // The trailing backslash doubled before the closing quote, by the usual quoting rules.
      {u"/DIR=\"C:\\Program Files\\Kelvora Dictionary\\\\\"",
       {.folder = u"C:\\Program Files\\Kelvora Dictionary\\"}},
      {u"\"/DIR=C:\\Program Files\\K\\\\\" /SILENT",
       {.silent = true, .folder = u"C:\\Program Files\\K\\"}},
      {u"/DIR=C:\\a=b\\c", {.folder = u"C:\\a=b\\c"}},
      {u"/DIR=C:\\.config\\K", {.folder = u"C:\\.config\\K"}},
      {u"/DIR=C:\\\u06a9\u0644\u0648\u0631\u0627",
       {.folder = u"C:\\\u06a9\u0644\u0648\u0631\u0627"}},
      // The last of a switch given twice wins.
      {u"/DIR=C:\\One /DIR=C:\\Two", {.folder = u"C:\\Two"}},
      {u"/LANG=fa /LANG=en", {.language = Language::kEnglish}},
      {u"/LOG=a.log /LOG", {.logFile = u""}},
      {u"/LOG /LOG=b.log", {.logFile = u"b.log"}},
      {u"/VERYSILENT /SUPPRESSMSGBOXES /NORESTART /NOICONS /NODESKTOPICON /LANG=en "
       u"/DIR=C:\\K /LOG=k.log",
       {.verySilent = true,
        .suppressMessageBoxes = true,
        .noRestart = true,
        .logFile = u"k.log",
        .noIcons = true,
        .noDesktopIcon = true,
        .folder = u"C:\\K",
        .language = Language::kEnglish}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.arguments));
    const auto parsed = ParseSetup(c.arguments);
    // The message is built only when the assertion fails, so the error is dereferenced only when
    // there is one.
    ASSERT_TRUE(parsed.Valid()) << Narrow(SwitchErrorLine(*parsed.error));
    ExpectSwitches(parsed.switches, c.expected);
  }
}

// The expected reasons repeat the parser's wording exactly, and SwitchErrorLine puts it into its
// line, so a changed text has to change in both places.
constexpr std::u16string_view kFullPath =
    u"a full path is expected, such as C:\\Program Files\\Kelvora Dictionary";
constexpr std::u16string_view kRoot = u"a folder of its own is expected, not the root of a drive";
// Reported for paths that start with two backslashes, even an incomplete \\server or the device
// form \\.\C:\K. The form \\?\C:\K is the exception: its question mark is reported as a forbidden
// character first.
constexpr std::u16string_view kNetwork =
    u"a network folder is not supported; a folder on a drive of this computer is expected";
// Takes precedence over the demand for a full path: C:/Kelvora has no backslash after its colon,
// yet the slash is what gets reported.
constexpr std::u16string_view kForbiddenInPath =
    u"a path cannot hold / < > \" | ? * or control characters";
constexpr std::u16string_view kForbiddenInFile =
    u"a file name cannot hold < > \" | ? * or control characters";

TEST(CommandLineSetup, RefusedArguments) {
  // For switches without a value the equals sign alone is refused, as in /VERYSILENT= and /?=.
  // /LOG differs: it may stand alone, but /LOG= needs a name after it.
  const struct {
    std::u16string arguments;
    // An argument without / or - at the start is kNotASwitch, with one exception: the empty
    // argument from a pair of quotes counts as kUnknownSwitch.
    Kind kind;
    // The argument as split, with its quotes already removed: /LANG="en " is reported with the
    // blank at its end, and that blank is what makes the value invalid.
    std::u16string argument;
    std::u16string_view reason;
  } cases[] = {
      {u"/FOO", Kind::kUnknownSwitch, u"/FOO", u"unknown switch"},
      {u"/SILENTLY", Kind::kUnknownSwitch, u"/SILENTLY", u"unknown switch"},
      {u"/", Kind::kUnknownSwitch, u"/", u"unknown switch"},
      {u"-", Kind::kUnknownSwitch, u"-", u"unknown switch"},
      {u"/=C:\\K", Kind::kUnknownSwitch, u"/=C:\\K", u"unknown switch"},
      {u"--SILENT", Kind::kUnknownSwitch, u"--SILENT", u"unknown switch"},
      {u"\"\"", Kind::kUnknownSwitch, u"", u"unknown switch"},
      // Letters only ASCII-alike are no match: a dotless i is not an i.
      {u"/S\u0131LENT", Kind::kUnknownSwitch, u"/S\u0131LENT", u"unknown switch"},
      {u"install", Kind::kNotASwitch, u"install", u"a switch starts with / or -"},
      {u"C:\\Kelvora", Kind::kNotASwitch, u"C:\\Kelvora", u"a switch starts with / or -"},
      {u"/SILENT=1", Kind::kInvalidValue, u"/SILENT=1", u"takes no value"},
      {u"/VERYSILENT=", Kind::kInvalidValue, u"/VERYSILENT=", u"takes no value"},
      {u"/SUPPRESSMSGBOXES=yes", Kind::kInvalidValue, u"/SUPPRESSMSGBOXES=yes", u"takes no value"},
      {u"/NORESTART=1", Kind::kInvalidValue, u"/NORESTART=1", u"takes no value"},
      {u"/NOICONS=1", Kind::kInvalidValue, u"/NOICONS=1", u"takes no value"},
      {u"/NODESKTOPICON=0", Kind::kInvalidValue, u"/NODESKTOPICON=0", u"takes no value"},
      {u"/HELP=1", Kind::kInvalidValue, u"/HELP=1", u"takes no value"},
      {u"/?=", Kind::kInvalidValue, u"/?=", u"takes no value"},
      {u"/LANG", Kind::kInvalidValue, u"/LANG", u"en or fa is expected"},
      {u"/LANG=", Kind::kInvalidValue, u"/LANG=", u"en or fa is expected"},
      {u"/LANG=de", Kind::kInvalidValue, u"/LANG=de", u"en or fa is expected"},
      {u"/LANG=english", Kind::kInvalidValue, u"/LANG=english", u"en or fa is expected"},
      {u"/LANG=\"en \"", Kind::kInvalidValue, u"/LANG=en ", u"en or fa is expected"},
      {u"/LOG=", Kind::kInvalidValue, u"/LOG=", u"a file name is expected after ="},
      {u"/LOG=\"\"", Kind::kInvalidValue, u"/LOG=", u"a file name is expected after ="},
      {u"/LOG=a?.log", Kind::kInvalidValue, u"/LOG=a?.log", kForbiddenInFile},
      {u"/LOG=a*.log", Kind::kInvalidValue, u"/LOG=a*.log", kForbiddenInFile},
      {u"/LOG=a|b", Kind::kInvalidValue, u"/LOG=a|b", kForbiddenInFile},
      {u"/LOG=<a>", Kind::kInvalidValue, u"/LOG=<a>", kForbiddenInFile},
      {u"/LOG=a\u0001b", Kind::kInvalidValue, u"/LOG=a\u0001b", kForbiddenInFile},
      // A quote escaped by the usual rules is a quote, which no name may hold.
      {u"\"/LOG=C:\\a b\\x\\\"y.log\"", Kind::kInvalidValue, u"/LOG=C:\\a b\\x\"y.log",
       kForbiddenInFile},
      {u"/DIR", Kind::kInvalidValue, u"/DIR", kFullPath},
      {u"/DIR=", Kind::kInvalidValue, u"/DIR=", kFullPath},
      {u"/DIR=relative", Kind::kInvalidValue, u"/DIR=relative", kFullPath},
      {u"/DIR=Kelvora\\Dictionary", Kind::kInvalidValue, u"/DIR=Kelvora\\Dictionary", kFullPath},
      {u"/DIR=C:", Kind::kInvalidValue, u"/DIR=C:", kFullPath},
      {u"/DIR=C:Kelvora", Kind::kInvalidValue, u"/DIR=C:Kelvora", kFullPath},
      {u"/DIR=\\Kelvora", Kind::kInvalidValue, u"/DIR=\\Kelvora", kFullPath},
      {u"/DIR=1:\\Kelvora", Kind::kInvalidValue, u"/DIR=1:\\Kelvora", kFullPath},
      {u"/DIR=\" C:\\Kelvora\"", Kind::kInvalidValue, u"/DIR= C:\\Kelvora", kFullPath},
      {u"/DIR=C:\\", Kind::kInvalidValue, u"/DIR=C:\\", kRoot},
      // A network folder, whole or not, and the device forms of a path.
      {u"/DIR=\\\\server\\share\\Kelvora", Kind::kInvalidValue, u"/DIR=\\\\server\\share\\Kelvora",
       kNetwork},
      {u"/DIR=\"\\\\server\\share\\Program Files\\Kelvora\\\"", Kind::kInvalidValue,
       u"/DIR=\\\\server\\share\\Program Files\\Kelvora\\", kNetwork},
      {u"/DIR=\\\\server", Kind::kInvalidValue, u"/DIR=\\\\server", kNetwork},
      {u"/DIR=\\\\server\\share", Kind::kInvalidValue, u"/DIR=\\\\server\\share", kNetwork},
      {u"/DIR=\\\\\\share\\K", Kind::kInvalidValue, u"/DIR=\\\\\\share\\K", kNetwork},
      {u"/DIR=\\\\.\\C:\\K", Kind::kInvalidValue, u"/DIR=\\\\.\\C:\\K", kNetwork},
      {u"/DIR=\\\\127.0.0.1\\C$\\K", Kind::kInvalidValue, u"/DIR=\\\\127.0.0.1\\C$\\K", kNetwork},
      {u"/DIR=C:/Kelvora", Kind::kInvalidValue, u"/DIR=C:/Kelvora", kForbiddenInPath},
      {u"/DIR=C:\\a/..", Kind::kInvalidValue, u"/DIR=C:\\a/..", kForbiddenInPath},
      {u"/DIR=C:\\a<b", Kind::kInvalidValue, u"/DIR=C:\\a<b", kForbiddenInPath},
      {u"/DIR=C:\\a>b", Kind::kInvalidValue, u"/DIR=C:\\a>b", kForbiddenInPath},
      {u"/DIR=C:\\a|b", Kind::kInvalidValue, u"/DIR=C:\\a|b", kForbiddenInPath},
      {u"/DIR=C:\\a?b", Kind::kInvalidValue, u"/DIR=C:\\a?b", kForbiddenInPath},
      {u"/DIR=C:\\a*", Kind::kInvalidValue, u"/DIR=C:\\a*", kForbiddenInPath},
      {u"\"/DIR=C:\\a\tb\"", Kind::kInvalidValue, u"/DIR=C:\\a\tb", kForbiddenInPath},
      {u"/DIR=C:\\a\u001fb", Kind::kInvalidValue, u"/DIR=C:\\a\u001fb", kForbiddenInPath},
      {u"/DIR=\\\\?\\C:\\K", Kind::kInvalidValue, u"/DIR=\\\\?\\C:\\K", kForbiddenInPath},
      {u"/DIR=C:\\a:b", Kind::kInvalidValue, u"/DIR=C:\\a:b",
       u"a colon belongs only after the drive letter"},
      {u"/DIR=C:\\a\\D:\\b", Kind::kInvalidValue, u"/DIR=C:\\a\\D:\\b",
       u"a colon belongs only after the drive letter"},
      // Names that Windows would fold into another folder, the drive's root among them.
      {u"/DIR=C:\\\\", Kind::kInvalidValue, u"/DIR=C:\\\\", kRoot},
      {u"/DIR=C:\\\\\\", Kind::kInvalidValue, u"/DIR=C:\\\\\\",
       u"a folder name between backslashes is empty"},
      {u"/DIR=C:\\a\\\\b", Kind::kInvalidValue, u"/DIR=C:\\a\\\\b",
       u"a folder name between backslashes is empty"},
      {u"/DIR=C:\\Windows\\..", Kind::kInvalidValue, u"/DIR=C:\\Windows\\..",
       u"the folder names . and .. are not allowed"},
      {u"/DIR=C:\\.\\K", Kind::kInvalidValue, u"/DIR=C:\\.\\K",
       u"the folder names . and .. are not allowed"},
      {u"/DIR=\"C:\\ \"", Kind::kInvalidValue, u"/DIR=C:\\ ",
       u"a folder name cannot end with a space or a period"},
      {u"/DIR=C:\\Kelvora.\\", Kind::kInvalidValue, u"/DIR=C:\\Kelvora.\\",
       u"a folder name cannot end with a space or a period"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.arguments));
    const auto parsed = ParseSetup(c.arguments);
    // Ends the test if there is no error, since the checks below dereference it.
    ASSERT_FALSE(parsed.Valid());
    EXPECT_EQ(parsed.error->kind, c.kind);
    EXPECT_EQ(parsed.error->argument, c.argument);
    EXPECT_EQ(parsed.error->reason, c.reason);
    // Nothing of a refused switch is taken.
    ExpectSwitches(parsed.switches, {});
  }
}

// Both flags may be set at once, and Mode() settles which counts, whatever their order on the
// command line.
TEST(CommandLineSetup, RunModeVerySilentWinsOverSilent) {
  const struct {
    std::u16string arguments;
    RunMode mode;
  } cases[] = {
      {u"", RunMode::kInteractive},
      {u"/SUPPRESSMSGBOXES", RunMode::kInteractive},
      {u"/SILENT", RunMode::kSilent},
      {u"/SILENT /SUPPRESSMSGBOXES", RunMode::kSilent},
      {u"/VERYSILENT", RunMode::kVerySilent},
      {u"/SILENT /VERYSILENT", RunMode::kVerySilent},
      {u"/VERYSILENT /SILENT", RunMode::kVerySilent},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.arguments));
    const auto parsed = ParseSetup(c.arguments);
    ASSERT_TRUE(parsed.Valid());
    EXPECT_EQ(parsed.switches.Mode(), c.mode);
    // Only the two silent modes are unattended; /SUPPRESSMSGBOXES alone leaves the run
    // interactive.
    EXPECT_EQ(parsed.switches.Unattended(), c.mode != RunMode::kInteractive);
  }
}

// The run mode, the suppressed boxes and the log survive an error, so the caller still knows how
// to report it. A language or icon choice is withheld even when it is valid by itself, as /LANG=en
// is here.
TEST(CommandLineSetup, AfterAnErrorTheRunsDisplayAndLogRemain) {
  // The error comes first, the run's switches after it: every argument is still read.
  const auto parsed = ParseSetup(
      u"/DIR=relative /FOO /VERYSILENT /SUPPRESSMSGBOXES /LOG=C:\\s.log "
      u"/LANG=en /NOICONS /NODESKTOPICON /HELP");
  ASSERT_FALSE(parsed.Valid());
  EXPECT_EQ(parsed.error->argument, u"/DIR=relative");  // the first error, not /FOO
  EXPECT_TRUE(parsed.switches.verySilent);
  EXPECT_TRUE(parsed.switches.suppressMessageBoxes);
  EXPECT_EQ(parsed.switches.Mode(), RunMode::kVerySilent);
  EXPECT_EQ(parsed.switches.logFile, u"C:\\s.log");
  // The rest is not to be acted upon.
  EXPECT_FALSE(parsed.switches.language.has_value());
  EXPECT_FALSE(parsed.switches.folder.has_value());
  EXPECT_FALSE(parsed.switches.noIcons);
  EXPECT_FALSE(parsed.switches.noDesktopIcon);
  EXPECT_FALSE(parsed.switches.help);

  // The error stands between two good switches: the one before it is kept and the one after it is
  // still read. /LOG without a name gives an empty text here, not a missing value.
  const auto silent = ParseSetup(u"/SILENT bogus /LOG");
  ASSERT_FALSE(silent.Valid());
  EXPECT_EQ(silent.error->kind, Kind::kNotASwitch);
  EXPECT_EQ(silent.switches.Mode(), RunMode::kSilent);
  EXPECT_EQ(silent.switches.logFile, u"");

  // A refused /LOG leaves the one recognised before it.
  const auto log = ParseSetup(u"/LOG=first.log /LOG=");
  ASSERT_FALSE(log.Valid());
  // A repeated /LOG replaces the earlier value only when it is accepted itself.
  EXPECT_EQ(log.switches.logFile, u"first.log");
}

TEST(CommandLineUninstall, Switches) {
  // The program path has no blanks and only its full form is given, so these cases depend on the
  // switches alone; the next test covers paths with blanks.
  const auto parse = [](std::u16string_view arguments) {
    return ParseUninstallCommandLine(u"C:\\Kelvora\\UnInst.exe " + std::u16string(arguments),
                                     {.full = u"C:\\Kelvora\\UnInst.exe"});
  };
  const struct {
    std::u16string arguments;
    RunMode mode;
    bool suppressMessageBoxes;
    bool noRestart;
    std::optional<std::u16string> logFile;
  } valid[] = {
      {u"", RunMode::kInteractive, false, false, std::nullopt},
      {u"/SILENT", RunMode::kSilent, false, false, std::nullopt},
      {u"-verysilent", RunMode::kVerySilent, false, false, std::nullopt},
      {u"/SILENT /VERYSILENT", RunMode::kVerySilent, false, false, std::nullopt},
      {u"/SuppressMsgBoxes", RunMode::kInteractive, true, false, std::nullopt},
      {u"/NORESTART", RunMode::kInteractive, false, true, std::nullopt},
      {u"/LOG", RunMode::kInteractive, false, false, u""},
      {u"/LOG=\"C:\\Temp Logs\\uninst.log\"", RunMode::kInteractive, false, false,
       u"C:\\Temp Logs\\uninst.log"},
  };
  for (const auto& c : valid) {
    SCOPED_TRACE(Narrow(c.arguments));
    const auto parsed = parse(c.arguments);
    ASSERT_TRUE(parsed.Valid());
    EXPECT_EQ(parsed.switches.Mode(), c.mode);
    EXPECT_EQ(parsed.switches.Unattended(), c.mode != RunMode::kInteractive);
    EXPECT_EQ(parsed.switches.suppressMessageBoxes, c.suppressMessageBoxes);
    EXPECT_EQ(parsed.switches.noRestart, c.noRestart);
    EXPECT_EQ(parsed.switches.logFile, c.logFile);
  }

  // Only the kind and the argument are compared here; the wording of the reasons is checked for
  // setup.
  const struct {
    std::u16string arguments;
    Kind kind;
    std::u16string argument;
  } refused[] = {
      // Setup's own switches mean nothing to the uninstaller.
      {u"/DIR=C:\\Kelvora", Kind::kUnknownSwitch, u"/DIR=C:\\Kelvora"},
      {u"/LANG=en", Kind::kUnknownSwitch, u"/LANG=en"},
      {u"/NOICONS", Kind::kUnknownSwitch, u"/NOICONS"},
      {u"/HELP", Kind::kUnknownSwitch, u"/HELP"},
      {u"/SILENT=1", Kind::kInvalidValue, u"/SILENT=1"},
      {u"/LOG=", Kind::kInvalidValue, u"/LOG="},
      {u"/LOG=a>b", Kind::kInvalidValue, u"/LOG=a>b"},
      {u"everything", Kind::kNotASwitch, u"everything"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(Narrow(c.arguments));
    const auto parsed = parse(c.arguments);
    ASSERT_FALSE(parsed.Valid());
    EXPECT_EQ(parsed.error->kind, c.kind);
    EXPECT_EQ(parsed.error->argument, c.argument);
  }

  // An error leaves the mode and the log in place for the uninstaller too, although both switches
  // come after it.
  const auto error = parse(u"/X /VERYSILENT /LOG=u.log");
  ASSERT_FALSE(error.Valid());
  EXPECT_EQ(error.switches.Mode(), RunMode::kVerySilent);
  EXPECT_EQ(error.switches.logFile, u"u.log");
}

// UnInst.exe started from the list of installed programs with its unquoted UninstallString, as
// a deployment tool adds the quiet switch to it, and with its QuietUninstallString.
TEST(CommandLineUninstall, AsTheListOfInstalledProgramsStartsIt) {
  // If the unquoted path were cut at its first blank, Files\Kelvora would become an argument that
  // starts with neither / nor -, and Valid() would be false. kUninstaller supplies the path that
  // prevents this.
  const struct {
    std::u16string line;
    RunMode mode;
  } cases[] = {
      {u"C:\\Program Files\\Kelvora Dictionary\\UnInst.exe", RunMode::kInteractive},
      {u"C:\\Program Files\\Kelvora Dictionary\\UnInst.exe /SILENT", RunMode::kSilent},
      {u"\"C:\\Program Files\\Kelvora Dictionary\\UnInst.exe\" /SILENT", RunMode::kSilent},
      {u"C:\\PROGRA~1\\KELVOR~1\\UNINST.EXE /VERYSILENT", RunMode::kVerySilent},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.line));
    const auto parsed = ParseUninstallCommandLine(c.line, kUninstaller);
    ASSERT_TRUE(parsed.Valid()) << Narrow(SwitchErrorLine(*parsed.error));
    EXPECT_EQ(parsed.switches.Mode(), c.mode);
  }
}

// Three forms: an unknown switch is named without a reason, an argument without / or - gets the
// reason in brackets, and an invalid value gets it after a colon. An empty argument is shown as a
// pair of quotes, since nothing would be visible otherwise.
TEST(CommandLineErrorLine, NamesTheArgumentAndTheReason) {
  const struct {
    std::u16string arguments;
    std::u16string line;
  } cases[] = {
      {u"/FOO", u"Unknown switch: /FOO"},
      {u"\"\"", u"Unknown switch: \"\""},
      {u"/DIR=relative",
       u"Invalid value in /DIR=relative: a full path is expected, such as C:\\Program "
       u"Files\\Kelvora Dictionary"},
      {u"/SILENT=1", u"Invalid value in /SILENT=1: takes no value"},
      {u"/LANG=de", u"Invalid value in /LANG=de: en or fa is expected"},
      {u"word", u"Unknown switch: word (a switch starts with / or -)"},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseSetup(c.arguments);
    ASSERT_FALSE(parsed.Valid()) << Narrow(c.arguments);
    EXPECT_EQ(SwitchErrorLine(*parsed.error), c.line);
  }
}

TEST(CommandLineHelp, NamesEverySwitchAndExitCode) {
  const std::u16string help = SetupHelpText();
  // /LOG is searched with a blank after it and again with an equals sign, because the help has to
  // show both forms; the plain name would be found in either.
  for (const std::u16string_view name :
       {u"/SILENT", u"/VERYSILENT", u"/SUPPRESSMSGBOXES", u"/DIR=", u"/LANG=en|fa", u"/NOICONS",
        u"/NODESKTOPICON", u"/NORESTART", u"/LOG ", u"/LOG=", u"/HELP", u"/?"}) {
    EXPECT_NE(help.find(name), std::u16string::npos) << Narrow(name);
  }
  // The blanks around a code keep it from matching inside a longer number: a plain 0 would be
  // found in 170.
  for (const std::u16string_view code :
       {u"  0 ", u"  87 ", u"  112 ", u"  170 ", u"  350 ", u"  740 ", u"  1603 ", u"  1618 ",
        u"  1620 ", u"  1633 ", u"  1638 "}) {
    EXPECT_NE(help.find(code), std::u16string::npos) << Narrow(code);
  }
  // Every line ends in CR LF, and no LF stands alone.
  ASSERT_TRUE(help.ends_with(u"\r\n"));
  // The text is known to end in CR LF by now, so its last character is an LF and help[i + 1] after
  // a CR stays inside the text. Both checks are needed: the first finds an LF without its CR, the
  // second a CR without its LF.
  for (std::size_t i = 0; i < help.size(); ++i) {
    if (help[i] == u'\n') EXPECT_EQ(help[i - 1], u'\r') << i;
    if (help[i] == u'\r') EXPECT_EQ(help[i + 1], u'\n') << i;
  }
}

}  // namespace
}  // namespace kelvora::lib
