// Resource ids of the GUI test program, shared by its resource script and the tests.
#pragma once

#define IDB_TEST_ERROR_SIGN 201
#define IDB_TEST_BUTTON_FACE 202
#define IDR_TEST_EMBLEM_PNG 203
#define IDR_TEST_ALPHA_PROBE_PNG 204
