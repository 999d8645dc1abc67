#pragma once

// setup.exe's own windows as a user and an outside tool see them: their captions, and the
// ids of their controls. Every control is a child window whose id is the control's id and
// whose window text is the control's text; the forms are top-level windows of the process.
#include <windows.h>

#include <optional>

#include "driver/driver.h"
#include "startup/language_form.h"
#include "wizard/main_form_layout.h"

namespace kelvora::e2e {

// The language dialog, in both languages at once: no language is chosen yet.
namespace language_dialog {

inline constexpr wchar_t kCaption[] =
    L"\u0632\u0628\u0627\u0646 \u0628\u0631\u0646\u0627\u0645\u0647 \u0646\u0635\u0628 / "
    L"Setup program language";

// The dialog's control ids are the program's own.
using enum startup::LanguageFormControl;
// The group's radio items: group id * 10 + item number.
inline constexpr int kPersianItem = kLangRG * 10 + 1;
inline constexpr int kEnglishItem = kLangRG * 10 + 2;

}  // namespace language_dialog

// The wizard window: one window for every page.
namespace wizard {

// The wizard's caption, and the application's title (its taskbar button) once the wizard
// opens.
inline constexpr wchar_t kCaption[] = L"Kelvora Dictionary Setup";

// The window's control ids are the program's own.
using enum kelvora::wizard::MainControl;
inline constexpr int kFirstControl = kBkgPanel;
inline constexpr int kLastControl = kStartSC;

}  // namespace wizard

// The language dialog of process `processId`, once it is shown.
std::optional<Window> FindLanguageDialog(DWORD processId);
std::optional<Window> WaitForLanguageDialog(DWORD processId, Duration timeout);

// The wizard window of process `processId`, once it is shown: the top-level window with the
// wizard's caption that carries its controls (the application window shares the caption).
std::optional<Window> FindWizard(DWORD processId);
std::optional<Window> WaitForWizard(DWORD processId, Duration timeout);

// Whether the process has any window with the wizard's caption, shown or not: the wizard,
// or the application titled for it.
bool HasWizardCaption(DWORD processId);

}  // namespace kelvora::e2e
