#pragma once

// Command lines for the programs a test starts.
#include <string>
#include <vector>

namespace kelvora::test_support {

// The command line that passes `program` and `arguments` unchanged to a program's argv (the
// quoting rules of the C runtime: quotes around blanks and empty arguments, backslashes
// doubled only before a quote).
std::wstring CommandLine(const std::wstring& program, const std::vector<std::wstring>& arguments);

}  // namespace kelvora::test_support
