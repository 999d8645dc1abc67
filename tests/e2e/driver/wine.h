#pragma once

// What the driver adapts to when the system is Wine. On Windows each call does nothing.
#include <string_view>

namespace kelvora::e2e {

bool IsRunningUnderWine();

// Wine on a display without a window manager (Xvfb) waits two seconds for one whenever it
// hides or destroys a top-level window it would leave to a window manager (one with a
// caption: a message box, an application window). Wine's setting "Managed"=N, made here for
// the program named `executableName` only, lets Wine handle that program's windows itself:
// the waits end, and Wine draws the frames and captions, so screenshots show them. Takes
// effect for programs started afterwards; stays in the prefix (each test run makes a new one).
// Throws DriverError when the setting cannot be written.
void SetWineUnmanagedWindows(std::wstring_view executableName);

}  // namespace kelvora::e2e
