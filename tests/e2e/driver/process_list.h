#pragma once

// The system's list of running processes, as a program that looks for running processes sees
// it.
#include <string_view>

namespace kelvora::e2e {

// Whether a process whose executable file is named `executableName` (no folder; letters
// compared without regard to case) is in the system's process list right now.
bool IsProcessListed(std::wstring_view executableName);

}  // namespace kelvora::e2e
