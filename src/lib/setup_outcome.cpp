/*
 * Turns the outcome of a setup run into two forms: a number for the program that started it and a
 * phrase for the log. The two switches are independent, so a new outcome needs a case in both;
 * without one it would be reported as a failed installation.
 */
#include "lib/setup_outcome.h"

namespace kelvora::lib {

int UnattendedExitCode(SetupOutcome outcome) {
  switch (outcome) {
    case SetupOutcome::kInstalled:
      return 0;  // ERROR_SUCCESS
    case SetupOutcome::kBadSwitch:
      return 87;  // ERROR_INVALID_PARAMETER
    case SetupOutcome::kTooLittleSpace:
      return 112;  // ERROR_DISK_FULL
    case SetupOutcome::kNotAdministrator:
      return 740;  // ERROR_ELEVATION_REQUIRED
    case SetupOutcome::kRestartRequired:
      // Not 3010, which Windows Installer uses for a success that still needs a restart: here
      // nothing was installed, so the code has to read as a failure.
      return 350;  // ERROR_FAIL_NOACTION_REBOOT
    case SetupOutcome::kPayloadInvalid:
      return 1620;  // ERROR_INSTALL_PACKAGE_INVALID
    case SetupOutcome::kProductRunning:
      return 170;  // ERROR_BUSY
    case SetupOutcome::kRequirementsNotMet:
      return 1633;  // ERROR_INSTALL_PLATFORM_UNSUPPORTED
    case SetupOutcome::kAnotherCopyRuns:
      return 1618;  // ERROR_INSTALL_ALREADY_RUNNING
    case SetupOutcome::kAlreadyInstalled:
      return 1638;  // ERROR_PRODUCT_VERSION
    // These two outcomes share one exit code; only OutcomeText tells them apart.
    case SetupOutcome::kFolderRefused:
    case SetupOutcome::kFailed:
      return 1603;  // ERROR_INSTALL_FAILURE
  }
  // Reached only by a value without a case above. With no default label, compilers that check enum
  // switches can point out a forgotten outcome.
  return 1603;
}

// Each view refers to a string literal, so it stays valid for the whole run.
std::string_view OutcomeText(SetupOutcome outcome) {
  switch (outcome) {
    case SetupOutcome::kInstalled:
      return "installed";
    case SetupOutcome::kBadSwitch:
      return "bad switch or value";
    case SetupOutcome::kTooLittleSpace:
      return "too little free space for the folder";
    case SetupOutcome::kNotAdministrator:
      return "no administrator rights";
    case SetupOutcome::kRestartRequired:
      return "capture components in use: marked for the restart, nothing installed";
    case SetupOutcome::kPayloadInvalid:
      return "payload missing or damaged, or Setup.ini invalid";
    case SetupOutcome::kProductRunning:
      return "a program of the product runs";
    case SetupOutcome::kRequirementsNotMet:
      return "requirements not met";
    case SetupOutcome::kFolderRefused:
      return "folder refused";
    case SetupOutcome::kAnotherCopyRuns:
      return "another copy of setup runs";
    case SetupOutcome::kAlreadyInstalled:
      return "the product is already installed";
    case SetupOutcome::kFailed:
      return "the installation failed";
  }
  return "the installation failed";
}

}  // namespace kelvora::lib
