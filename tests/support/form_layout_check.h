#pragma once

// A form's window tree read through the system and held against its design: the FormSpec in
// 96-DPI units, scaled to the DPI the form was laid out at (platform/gui_scaling.h). It works
// on a form of this process (the platform tests) and of another one (the end-to-end tests)
// alike, and checks:
//   - every control's rectangle in its parent is its design rectangle scaled; docked controls
//     are compared step by step along their stack (see the .cpp for the one pixel allowed);
//   - no text is clipped: labels measured with DrawText in the control's font (word-wrapped at
//     the control's width when the label wraps), buttons with their frame, check boxes and
//     radio items with their check square and its gap;
//   - no two sibling controls overlap, and none reaches outside its parent, that did not at 96;
//   - every control's font is Tahoma of its weight and character set, no taller than its
//     96-DPI height scaled and no smaller than at 96 (the GUI layer makes a font smaller than
//     scaled when its letters would take more room). In this process only: under Wine another
//     process answers WM_GETFONT with nothing, so from outside texts are measured in the font
//     the GUI layer makes for the design at the DPI, made here alike.
// A text that does not fit at 96 either is no fault ("fits at the DPI whenever it fits at
// 96"); it is listed apart.
#include <windows.h>

#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui.h"

namespace kelvora::test_support {

struct LayoutFindings {
  // A failed check each, naming the form, the DPI, the control and the numbers.
  std::vector<std::string> faults;
  // Texts that do not fit their control at 96 DPI either.
  std::vector<std::string> tightAtDesign;

  bool Clean() const { return faults.empty(); }
};

// Checks `form` (a top-level window whose controls are child windows with their control ids)
// against `design` at `dpi`. `design` is the form's spec with what the program changed since
// in 96-DPI terms (a control it moved); texts and which controls are shown are read from the
// windows. `formName` heads every finding ("the wizard, English, options page").
LayoutFindings CheckFormLayout(HWND form, const platform::gui::FormSpec& design, int dpi,
                               std::string_view formName);

// The findings as lines for a failure message or the test's output.
std::string Listed(const std::vector<std::string>& findings);

// The system's DPI as this process sees it (the prefix's under Wine).
int SystemDpi();

// The DPI a test run is meant for: the environment variable KELVORA_TEST_DPI, or 0 when unset.
int IntendedDpi();

// The system's DPI, which must be the one the run is meant for when it names one: a StepError
// when the prefix was not set to it.
int DpiOfThisRun(std::source_location where = std::source_location::current());

}  // namespace kelvora::test_support
