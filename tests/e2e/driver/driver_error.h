#pragma once

// The driver's failures are those of the test support: a step that could not be carried out
// (a program that would not start, a file that could not be written). Failures of the program
// under test are never errors here; they are answers (no window found, still running) for the
// test to judge.
#include "support/step_error.h"

namespace kelvora::e2e {

using DriverError = test_support::StepError;
using test_support::ThrowLastError;
using test_support::Utf8;

}  // namespace kelvora::e2e
