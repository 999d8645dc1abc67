#pragma once

#include <string_view>

#include "platform/process_list.h"

namespace kelvora::lib {

// True when a running process has the executable name sought. The name matches a process
// when it equals, ignoring ASCII letter case only, either the file-name part of the name the
// system reports or that whole name; so a bare name finds a process reported with its full
// path, and a name with a path finds only that same full path.
bool IsProcessRunning(std::u16string_view executableName, const platform::ProcessList& processes);

}  // namespace kelvora::lib
