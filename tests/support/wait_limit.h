#pragma once

// The bound of every wait on another process or thread.
#include <windows.h>

namespace kelvora::test_support {

// Long enough never to be reached by a healthy run, short enough that a broken one fails
// instead of hanging the test run.
inline constexpr DWORD kWaitLimitMs = 30'000;

}  // namespace kelvora::test_support
