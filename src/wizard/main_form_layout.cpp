/*
 * Describes the wizard window as plain data: one list of controls for the background panel and one
 * for the options panel, joined into a single FormSpec. No window is created here; a caller such
 * as SilentProgressWindow hands the result to Application::CreateForm. All pages are in the one
 * form, so turning a page means showing and hiding controls by id. Apart from the caption, the
 * footer, the emblem's text and the unit labels, texts are left empty for later code to set.
 */
#include "wizard/main_form_layout.h"

#include "lib/application_title.h"
#include "resource_ids.h"

namespace kelvora::wizard {
namespace {

namespace gui = platform::gui;
using gui::ControlSpec;
using gui::Dock;
using gui::HAlign;
using gui::Kind;

// In the Windows convention a negative height asks for character height without leading: 11 pixels
// is 8 points at 96 dpi, since 8 * 96 / 72 rounds to 11. The four fonts share it and differ only
// in weight and character set.
constexpr gui::Font kPanelFont{.height = -11, .bold = false, .charset = gui::Charset::kDefault};
constexpr gui::Font kPanelBold{.height = -11, .bold = true, .charset = gui::Charset::kDefault};
// The Arabic pair serves the options page; on the background panel only kEndRunChk names it.
constexpr gui::Font kArabic{.height = -11, .bold = false, .charset = gui::Charset::kArabic};
constexpr gui::Font kArabicBold{.height = -11, .bold = true, .charset = gui::Charset::kArabic};
// Red, green and blue are all 228 (228 * 65536 + 228 * 256 + 228 = 15000804), so the byte order
// FromBgr expects makes no difference to this grey, as it would to a tinted colour.
constexpr gui::Color kGradientEnd = gui::FromBgr(15000804);  // E4E4E4, light grey

// The background panel carries every page but the options page; its controls take its font
// (default character set) unless they name their own.
std::vector<ControlSpec> BackgroundPage(const std::u16string& footerLine) {
  // Rects read left, top, width, height within the parent; margins read left, top, right, bottom.
  // The docked rects agree with those margins, so change them together: the footer at 384 keeps 3
  // above it, leaving 381; kWaitLab, 13 high with 10 below, starts at 358, and kNextLab likewise
  // at 335. Controls of different pages overlap, as the emblem (156 to 356) does both progress
  // bars, so the form's user must hide what its page does not show. Only the licence controls and
  // the sponsor label start hidden. Designated initializers must keep the order in which
  // ControlSpec declares its fields.
  return {
      {.id = kBkgPanel,
       .kind = Kind::kGradientPanel,
       .rect = {0, 0, 600, 400},
       .font = kPanelFont,
       .background = gui::colors::kWhite,
       .gradientTo = kGradientEnd,
       .borderColor = gui::colors::kGray,
       .tabOrder = 0,
       .dock = Dock::kClient},
      {.id = kWelcomeLab,
       .parentId = kBkgPanel,
       .rect = {3, 10, 594, 13},
       .font = kPanelBold,
       .align = HAlign::kCenter,
       .verticalCenter = true,
       .dock = Dock::kTop,
       .margins = {3, 10, 3, 25}},
      {.id = kFooterLab,
       .parentId = kBkgPanel,
       .rect = {3, 384, 594, 13},
       .text = footerLine,
       .font = kPanelFont,
       .enabled = false,
       .dock = Dock::kBottom,
       .margins = {3, 3, 3, 3}},
      {.id = kNextLab,
       .parentId = kBkgPanel,
       .rect = {3, 335, 594, 13},
       .font = kPanelFont,
       .align = HAlign::kCenter,
       .dock = Dock::kBottom,
       .margins = {3, 0, 3, 10}},
      {.id = kLimitLab,
       .parentId = kBkgPanel,
       .rect = {20, 48, 560, 26},
       .font = kPanelBold,
       .align = HAlign::kCenter,
       .verticalCenter = true,
       .wordWrap = true,
       .textColor = gui::colors::kRed,
       .dock = Dock::kTop,
       .margins = {20, 0, 20, 3}},
      {.id = kEndLab, .parentId = kBkgPanel, .rect = {240, 368, 121, 13}, .font = kPanelFont},
      {.id = kWaitLab,
       .parentId = kBkgPanel,
       .rect = {3, 358, 594, 13},
       .font = kPanelFont,
       .align = HAlign::kCenter,
       .dock = Dock::kBottom,
       .margins = {3, 0, 3, 10}},
      {.id = kMainPBLab, .parentId = kBkgPanel, .rect = {25, 201, 98, 13}, .font = kPanelFont},
      {.id = kFilePBLab, .parentId = kBkgPanel, .rect = {25, 143, 133, 13}, .font = kPanelFont},
      {.id = kEmblemImg,
       .parentId = kBkgPanel,
       .kind = Kind::kImage,
       .rect = {222, 156, 156, 200},
       .text = u"Kelvora",
       .pictureResource = IDR_EMBLEM_PNG},
      {.id = kLicLab,
       .parentId = kBkgPanel,
       .rect = {100, 56, 400, 13},
       .font = kPanelFont,
       .visible = false},
      {.id = kSponsorLab,
       .parentId = kBkgPanel,
       .rect = {3, 352, 100, 26},
       .font = kPanelFont,
       .visible = false,
       .align = HAlign::kCenter,
       .wordWrap = true,
       .rtlReading = true,
       .handCursor = true},
      {.id = kExitBtn,
       .parentId = kBkgPanel,
       .kind = Kind::kButton,
       .rect = {438, 368, 75, 25},
       .font = kPanelFont,
       .cancelButton = true,
       .tabOrder = 1},
      {.id = kNextBtn,
       .parentId = kBkgPanel,
       .kind = Kind::kButton,
       .rect = {518, 368, 75, 25},
       .font = kPanelFont,
       .defaultButton = true,
       .tabOrder = 0},
      {.id = kFilePBar,
       .parentId = kBkgPanel,
       .kind = Kind::kProgressBar,
       .rect = {25, 160, 550, 25},
       .tabOrder = 2,
       .doubleBuffered = true},
      {.id = kMainPBar,
       .parentId = kBkgPanel,
       .kind = Kind::kProgressBar,
       .rect = {25, 218, 550, 25},
       .tabOrder = 3,
       .doubleBuffered = true},
      {.id = kEndRunChk,
       .parentId = kBkgPanel,
       .kind = Kind::kOfficeCheckBox,
       .rect = {241, 256, 117, 20},
       .font = kArabic,
       .checked = true,
       .tabOrder = 4},
      {.id = kLicMem,
       .parentId = kBkgPanel,
       .kind = Kind::kMemo,
       .rect = {100, 75, 400, 250},
       .font = kPanelFont,
       .visible = false,
       .tabOrder = 5,
       .readOnly = true,
       .verticalScrollBar = true},
      {.id = kLicCB,
       .parentId = kBkgPanel,
       .kind = Kind::kOfficeCheckBox,
       .rect = {100, 328, 400, 20},
       .font = kPanelFont,
       .visible = false,
       .checked = false,
       .tabOrder = 6},
  };
}

// The options page: a raised panel drawn above the background panel, in the window's font
// (Arabic character set).
std::vector<ControlSpec> OptionsPage() {
  // kOptPanel names no parent, so it lies beside kBkgPanel, not in it, and hiding it hides the
  // whole page. Its children's rects count from its own corner: kSetupPath at 34, 43 comes to
  // about 59, 136 in the window. Tab order is not list order: the folder field comes first, then
  // the two shortcut boxes, then kBrowseBtn. The folder and both space figures get no text here or
  // from the language table, so code that shows the page must fill them.
  return {
      {.id = kOptPanel,
       .kind = Kind::kPanel,
       .rect = {25, 93, 550, 215},
       .font = kArabic,
       .background = gui::colors::kBtnFace,
       .tabOrder = 2},
      {.id = kPathLab, .parentId = kOptPanel, .rect = {34, 22, 78, 13}, .font = kArabic},
      {.id = kSetupPath,
       .parentId = kOptPanel,
       .kind = Kind::kEdit,
       .rect = {34, 43, 403, 19},
       .font = kArabic,
       .tabOrder = 0},
      {.id = kBrowseBtn,
       .parentId = kOptPanel,
       .kind = Kind::kButton,
       .rect = {440, 40, 75, 25},
       .font = kArabic,
       .tabOrder = 3},
      {.id = kFSpaceLab, .parentId = kOptPanel, .rect = {34, 74, 102, 13}, .font = kArabic},
      {.id = kFreeAvailable, .parentId = kOptPanel, .rect = {141, 74, 50, 13}, .font = kArabicBold},
      {.id = kFreeUnitLab,
       .parentId = kOptPanel,
       .rect = {183, 74, 26, 13},
       .text = u"(Mb.)",
       .font = kArabic,
       .align = HAlign::kRight},
      {.id = kRSpaceLab, .parentId = kOptPanel, .rect = {34, 95, 101, 13}, .font = kArabic},
      {.id = kFreeNeed, .parentId = kOptPanel, .rect = {141, 95, 35, 13}, .font = kArabicBold},
      {.id = kNeedUnitLab,
       .parentId = kOptPanel,
       .rect = {183, 95, 26, 13},
       .text = u"(Mb.)",
       .font = kArabic,
       .align = HAlign::kRight},
      {.id = kOptionsBevel, .parentId = kOptPanel, .kind = Kind::kBevel, .rect = {34, 126, 481, 5}},
      {.id = kSpaceErrLab,
       .parentId = kOptPanel,
       .rect = {256, 76, 255, 26},
       .font = kArabicBold,
       .visible = false,
       .align = HAlign::kCenter,
       .wordWrap = true,
       .textColor = gui::colors::kRed},
      {.id = kDeskSC,
       .parentId = kOptPanel,
       .kind = Kind::kCheckBox,
       .rect = {34, 144, 180, 17},
       .font = kArabic,
       .checked = true,
       .tabOrder = 1},
      {.id = kStartSC,
       .parentId = kOptPanel,
       .kind = Kind::kCheckBox,
       .rect = {34, 174, 180, 17},
       .font = kArabic,
       .checked = true,
       .tabOrder = 2},
  };
}

}  // namespace

gui::FormSpec MainFormSpec(const std::u16string& footerLine) {
  gui::FormSpec form;
  form.caption = lib::kApplicationTitle;
  // Must agree with kBkgPanel's rect, which fills the client area; the other rects are worked out
  // for this size, as in 3 + 594 + 3 = 600.
  form.clientWidth = 600;
  form.clientHeight = 400;
  form.border = gui::Border::kDialogNoIcons;
  form.snapToScreenEdges = true;
  form.doubleBuffered = true;
  form.color = gui::colors::kWindow;
  form.font = kArabic;
  form.controls = BackgroundPage(footerLine);
  // Appended second so that kOptPanel and its children follow kLicCB, the order MainControl gives
  // the ids, and each parent precedes its children.
  for (ControlSpec& control : OptionsPage()) form.controls.push_back(std::move(control));
  return form;
}

}  // namespace kelvora::wizard
