#pragma once

#include <string_view>

namespace kelvora::lib {

// How a run of setup ended, as far as whoever started it needs to know. An unattended run
// reports it through its exit code; an interactive run ends with 0 (or 1 after an error that
// escaped start-up) whatever it was.
enum class SetupOutcome {
  kInstalled,           // the installation ran to its end (also: the help was shown)
  kBadSwitch,           // an unknown switch, a malformed value, or a log that cannot be written
  kTooLittleSpace,      // the folder's drive has too little free space
  kNotAdministrator,    // the user lacks administrator rights
  kRestartRequired,     // capture components in use: marked for the restart, nothing installed
  kPayloadInvalid,      // payload missing or damaged at start-up, or Setup.ini unusable
  kProductRunning,      // a program of the product runs
  kRequirementsNotMet,  // Windows version, Tahoma, Persian locale
  kFolderRefused,       // the folder is not empty or cannot be created
  kAnotherCopyRuns,     // the single-instance guard refused this copy
  kAlreadyInstalled,    // the previous-installation test stopped the run
  kFailed,              // a failure during the installation, or any other error
};

// Windows' own error codes for each outcome, so that deployment tools need no table of ours.
int UnattendedExitCode(SetupOutcome outcome);

// The outcome in plain English, for the log.
std::string_view OutcomeText(SetupOutcome outcome);

}  // namespace kelvora::lib
