// Resource ids of setup.exe, shared by the resource script and the code.
#pragma once

#define IDI_SETUP 1
#define IDB_PERSIAN_SUPPORT_MESSAGE 101
#define IDB_ERROR_SIGN 102
#define IDB_EXIT_BUTTON_FACE 103
#define IDR_EMBLEM_PNG 104
