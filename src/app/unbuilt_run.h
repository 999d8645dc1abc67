#pragma once

#include <exception>
#include <optional>
#include <string>

#include "lib/start_failure.h"

namespace kelvora::app {

// Ends a run whose platform could not be built (`error` raised while the window class or the
// application window was made): the log asked for by `logSwitch` is opened on its own, named
// after `programName` as usual, and told why. Never throws; answers `failure.exitCode`.
int EndUnbuiltRun(lib::StartFailure failure, const std::optional<std::u16string>& logSwitch,
                  const std::u16string& programName, const std::exception& error) noexcept;

}  // namespace kelvora::app
