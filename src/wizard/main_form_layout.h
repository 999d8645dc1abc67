#pragma once

#include "platform/gui.h"

namespace kelvora::wizard {

// Control ids of the wizard window, in creation order.
enum MainControl : int {
  kBkgPanel = 1,
  kWelcomeLab,
  kLabel1,
  kNextLab,
  kLimitLab,
  kEndLab,
  kWaitLab,
  kMainPBLab,
  kFilePBLab,
  kArmImg,
  kLicLab,
  kSponserLab,
  kExitBtn,
  kNextBtn,
  kFilePBar,
  kMainPBar,
  kEndRunChk,
  kLicMem,
  kLicCB,
  kOptPanel,
  kPathLab,
  kSetupPath,
  kBrowseBtn,
  kFSpaceLab,
  kFreeAvailable,
  kTntLabel6,
  kRSpaceLab,
  kFreeNeed,
  kTntLabel8,
  kTntBevel2,
  kSpaceErrLab,
  kDeskSC,
  kStartSC,
};

// The wizard window as created: every control in its place and look, with the texts that do
// not depend on the language. footerLine is the build's copyright line.
platform::gui::FormSpec MainFormSpec(const std::u16string& footerLine);

}  // namespace kelvora::wizard
