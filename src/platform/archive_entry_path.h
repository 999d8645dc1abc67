#pragma once

#include <string>

namespace kelvora::platform {

// Whether an archive entry's stored path, joined to a destination folder, stays inside that
// folder: false for an empty name, a path that is absolute (leading slash or backslash), has
// a drive or device part ("C:", "\\?\", "\\.\", a colon anywhere), or climbs out with a ".."
// component. Both '\\' and '/' separate components.
bool StaysInsideDestination(const std::u16string& storedPath);

}  // namespace kelvora::platform
