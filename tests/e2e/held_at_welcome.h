#pragma once

// setup.exe held at its welcome page by an installation it found: Next gives the English
// already-installed box, the welcome page stays, and Exit, confirmed, ends the run with 0.
#include "driver/driver.h"

namespace kelvora::e2e {

// Opens the wizard of `setup` in English and checks the hold through to setup's end; the
// failures go to the running test.
void ExpectHeldAtWelcomePage(const ChildProcess& setup);

}  // namespace kelvora::e2e
