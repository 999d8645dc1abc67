#pragma once

// How the instance-guard tests talk to guard_probe.exe, a copy of the program's start that
// stops at the single-instance guard:
//
//   guard_probe.exe <admitted-event> <refused-event> <quit-event> [minimize]
//
// The probe creates the application window (minimised first with "minimize"), asks the guard
// with its own module path and the program's limit (one copy), signals the event of its answer and
// pumps messages until <quit-event> is signalled. Then an admitted probe runs the guard's exit step
// and exits with kProbeReleased; a refused one exits with kProbeRefused.
//
// Unlike the program, a refused probe waits to be told to quit: while its own, newer window
// still exists, a test can tell whether the guard itself brought the first copy forward (once
// that window is gone, the system activates the next window by itself).
namespace kelvora::guard_probe {

inline constexpr unsigned long kProbeReleased = 0;
inline constexpr unsigned long kProbeRefused = 10;
inline constexpr unsigned long kProbeBadArguments = 11;
inline constexpr unsigned long kProbeFailed = 12;     // an exception escaped
inline constexpr unsigned long kProbeNeverTold = 13;  // no quit signal came in time

inline constexpr char kMinimizeArgument[] = "minimize";

}  // namespace kelvora::guard_probe
