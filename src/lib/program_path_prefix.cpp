#include "lib/program_path_prefix.h"

#include <vector>

#include "lib/path_text.h"

namespace kelvora::lib {
namespace {

using Levels = std::vector<std::u16string_view>;

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// The levels of a path, the texts between its backslashes; none for an empty path.
Levels LevelsOf(std::u16string_view path) {
  Levels levels;
  if (path.empty()) return levels;
  while (true) {
    const std::size_t end = path.find(u'\\');
    levels.push_back(path.substr(0, end));
    if (end == std::u16string_view::npos) return levels;
    path.remove_prefix(end + 1);
  }
}

// A written level against the program's own; the last level may leave out ".exe", which
// Windows adds when it looks for the program.
bool SameLevel(std::u16string_view written, std::u16string_view own, bool last) {
  if (AsciiEqualIgnoringCase(written, own)) return true;
  constexpr std::u16string_view kExe = u".exe";
  return last && own.size() > kExe.size() &&
         AsciiEqualIgnoringCase(own.substr(own.size() - kExe.size()), kExe) &&
         AsciiEqualIgnoringCase(written, own.substr(0, own.size() - kExe.size()));
}

// Whether `written` names the program: its levels are the last levels of the program's path,
// each in its full or its short form.
bool NamesProgram(std::u16string_view written, const Levels& full, const Levels& shortForm) {
  const Levels levels = LevelsOf(written);
  if (levels.size() > full.size()) return false;
  const std::size_t first = full.size() - levels.size();
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const bool last = i + 1 == levels.size();
    const bool named = SameLevel(levels[i], full[first + i], last) ||
                       (!shortForm.empty() && SameLevel(levels[i], shortForm[first + i], last));
    if (!named) return false;
  }
  return true;
}

}  // namespace

std::size_t ProgramPathEnd(std::u16string_view commandLine, const platform::ProgramPath& program) {
  if (commandLine.starts_with(u'"')) {
    const std::size_t close = commandLine.find(u'"', 1);
    return close == std::u16string_view::npos ? commandLine.size() : close + 1;
  }
  const Levels full = LevelsOf(program.full);
  Levels shortForm = LevelsOf(program.shortForm);
  // The two forms name the same levels; a short form that does not is not used level by level.
  if (shortForm.size() != full.size()) shortForm.clear();
  // No text longer than both forms together can name the program.
  const std::size_t longest = program.full.size() + program.shortForm.size();
  std::size_t firstBlank = std::u16string_view::npos;
  for (std::size_t end = 0; end <= commandLine.size(); ++end) {
    if (end < commandLine.size() && !IsBlank(commandLine[end])) continue;
    if (firstBlank == std::u16string_view::npos) firstBlank = end;
    if (end > longest) break;
    if (end > 0 && !full.empty() && NamesProgram(commandLine.substr(0, end), full, shortForm)) {
      return end;
    }
  }
  return firstBlank == std::u16string_view::npos ? commandLine.size() : firstBlank;
}

}  // namespace kelvora::lib
