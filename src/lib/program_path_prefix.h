#pragma once

#include <cstddef>
#include <string_view>

#include "platform/program_path.h"

namespace kelvora::lib {

// Where the program's own path ends at the start of a process's command line: the index of the
// first character after it.
// - Quoted: after the closing quote (the line's end when none closes it).
// - Unquoted: before the first blank (or the line's end) that follows a text naming `program`:
//   its full path, its short form, or a mix of the two level by level (a level is the text
//   between backslashes), the letter case of ASCII letters ignored, the last level's ".exe"
//   optional; or only the path's last levels, as a path from the current folder or the bare
//   file name. Windows starts an unquoted path that holds blanks, such as an UninstallString
//   "C:\Program Files\Kelvora Dictionary\UnInst.exe", exactly as written, so the path cannot
//   simply end at its first blank.
// - Where no text names the program: at the first blank, or the line's end.
std::size_t ProgramPathEnd(std::u16string_view commandLine, const platform::ProgramPath& program);

}  // namespace kelvora::lib
