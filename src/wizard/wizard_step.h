#pragma once

#include <cstdint>

namespace kelvora::wizard {

// Where the wizard stands; it only ever moves forward.
enum class WizardStep : std::uint8_t {
  kWelcome = 1,
  kLicence = 2,
  kOptions = 3,  // the options page, and the installation started from it
  kFinished = 4,
};

}  // namespace kelvora::wizard
