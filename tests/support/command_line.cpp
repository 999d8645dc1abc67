/*
 * Joins a program and its arguments into one line, a single blank between them, each piece going
 * through the same quoting step, so that splitting the line by the C runtime's rules gives the
 * pieces back.
 */
#include "support/command_line.h"

#include <string_view>

namespace kelvora::test_support {
namespace {

void AppendQuoted(std::wstring& line, std::wstring_view argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring_view::npos) {
    line += argument;
    return;
  }
  line += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count double only right before a quote, the escaped one or the closing one.
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

}  // namespace

std::wstring CommandLine(const std::wstring& program, const std::vector<std::wstring>& arguments) {
  std::wstring line;
  AppendQuoted(line, program);
  for (const std::wstring& argument : arguments) {
    line += L' ';
    AppendQuoted(line, argument);
  }
  return line;
}

}  // namespace kelvora::test_support
