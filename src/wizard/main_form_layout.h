#pragma once

#include "platform/gui.h"

namespace kelvora::wizard {

// Control ids of the wizard window, in creation order.
enum MainControl : int {
  kBkgPanel = 1,
  kWelcomeLab,
  kFooterLab,
  kNextLab,
  kLimitLab,
  kEndLab,
  kWaitLab,
  kMainPBLab,
  kFilePBLab,
  kEmblemImg,
  kLicLab,
  kSponsorLab,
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
  kFreeUnitLab,
  kRSpaceLab,
  kFreeNeed,
  kNeedUnitLab,
  kOptionsBevel,
  kSpaceErrLab,
  kDeskSC,
  kStartSC,
};

// The wizard window as created: every control in its place and look, with the texts that do
// not depend on the language. footerLine is the build's copyright line.
platform::gui::FormSpec MainFormSpec(const std::u16string& footerLine);

}  // namespace kelvora::wizard
