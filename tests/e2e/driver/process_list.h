#pragma once

// The system's list of running processes, as a program that looks for running processes sees
// it.
#include <windows.h>

#include <string_view>
#include <vector>

namespace kelvora::e2e {

// Whether a process whose executable file is named `executableName` (no folder; letters
// compared without regard to case) is in the system's process list right now.
bool IsProcessListed(std::wstring_view executableName);

// The ids of every listed process whose executable file is named `executableName`, compared
// as above: a program started by the program under test is found this way.
std::vector<DWORD> ListedProcessIds(std::wstring_view executableName);

}  // namespace kelvora::e2e
