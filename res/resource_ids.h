// Resource ids of setup.exe, shared by the resource script and the code.
#pragma once

#define IDI_SETUP 1

// Every picture comes at four display scales, one resource each. The code names a picture by
// its 100 % id; the picture at a scale has the id
//   100 % id + 1000 * the scale's place in (100 %, 125 %, 150 %, 200 %),
// the rule LoadPicture (src/platform/win32/gui/pictures.h) follows to pick one for a DPI.
#define IDB_PERSIAN_SUPPORT_MESSAGE 101
#define IDB_ERROR_SIGN 102
#define IDB_EXIT_BUTTON_FACE 103
#define IDR_EMBLEM_PNG 104

#define IDB_PERSIAN_SUPPORT_MESSAGE_125 1101
#define IDB_ERROR_SIGN_125 1102
#define IDB_EXIT_BUTTON_FACE_125 1103
#define IDR_EMBLEM_PNG_125 1104

#define IDB_PERSIAN_SUPPORT_MESSAGE_150 2101
#define IDB_ERROR_SIGN_150 2102
#define IDB_EXIT_BUTTON_FACE_150 2103
#define IDR_EMBLEM_PNG_150 2104

#define IDB_PERSIAN_SUPPORT_MESSAGE_200 3101
#define IDB_ERROR_SIGN_200 3102
#define IDB_EXIT_BUTTON_FACE_200 3103
#define IDR_EMBLEM_PNG_200 3104
