#pragma once

// The end-to-end driver: runs a program under test and works its windows from outside, as a
// user would, under Wine or on Windows.
//
//   process.h      start a program, wait for its end and exit code, end it (RAII)
//   window.h       find a process's top-level windows by class and caption; read text, class,
//                  style, visibility, enabled and checked state, place and size, controls at
//                  any depth, owner, keyboard focus; the foreground window
//   message_box.h  read a message box (caption, text, buttons, icon); find the dialogs shown
//   input.h        press buttons, post keys and characters, send keys and key chords through
//                  the system, bring a window to the foreground, minimise a window
//   screen_image.h capture screen pixels, compare them, write BMP files
//   artefacts.h    the artefact folder and screenshots saved into it
//   files.h        the test program's folder, temporary folders (RAII), files written as bytes
//   wait.h         polling with a deadline: every wait of the driver ends
//   wine.h         settings that make Wine on Xvfb behave as the tests need
//
// Text is std::wstring (UTF-16, as the system keeps it) and is compared exactly, code unit
// for code unit: no trimming, no normalisation of line ends or letter forms.
#include "driver/artefacts.h"
#include "driver/driver_error.h"
#include "driver/files.h"
#include "driver/input.h"
#include "driver/message_box.h"
#include "driver/process.h"
#include "driver/screen_image.h"
#include "driver/wait.h"
#include "driver/window.h"
#include "driver/wine.h"
