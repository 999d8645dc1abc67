#pragma once

namespace kelvora::platform::win32::forms {

// The window classes of the program's forms and of their panels. Both hand every message to
// the form they belong to, and stop there any error its handlers raise.
inline constexpr wchar_t kFormClassName[] = L"KelvoraForm";
inline constexpr wchar_t kPanelClassName[] = L"KelvoraPanel";

// Registers both classes (and the common controls the forms use) once per process.
void RegisterWindowClasses();

}  // namespace kelvora::platform::win32::forms
