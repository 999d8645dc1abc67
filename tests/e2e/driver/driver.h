#pragma once

// The end-to-end driver: runs a program under test and works its windows from outside, as a
// user would, under Wine or on Windows.
//
//   window.h       find a process's top-level windows by class and caption; read text, class,
//                  style, visibility, enabled and checked state, place and size, controls at
//                  any depth, owner, keyboard focus; the foreground window
//   message_box.h  read a message box (caption, text, buttons, icon); find the dialogs shown
//   input.h        press buttons, post keys and characters, send keys and key chords through
//                  the system, bring a window to the foreground, minimise a window
//   screen_image.h capture screen pixels, compare them, write BMP files
//   artefacts.h    the artefact folder and screenshots saved into it
//   process_list.h whether the system lists a process by its executable's name
//   wait.h         polling with a deadline: every wait of the driver ends
//   wine.h         settings that make Wine on Xvfb behave as the tests need
//
// What every Windows test program shares comes from the test support (tests/support), under
// the driver's namespace: temporary folders, files copied from the test program's folder or
// written as bytes (support/folders.h, support/files.h), programs started, waited for and
// ended (support/child_process.h).
//
// Text is std::wstring (UTF-16, as the system keeps it) and is compared exactly, code unit
// for code unit: no trimming, no normalisation of line ends or letter forms.
#include "driver/artefacts.h"
#include "driver/driver_error.h"
#include "driver/input.h"
#include "driver/message_box.h"
#include "driver/process_list.h"
#include "driver/screen_image.h"
#include "driver/wait.h"
#include "driver/window.h"
#include "driver/wine.h"
#include "support/child_process.h"
#include "support/files.h"
#include "support/folders.h"

namespace kelvora::e2e {

using test_support::ChildProcess;
using test_support::CopyFromProgramFolder;
using test_support::TempFolder;
using test_support::WriteBytes;

}  // namespace kelvora::e2e
