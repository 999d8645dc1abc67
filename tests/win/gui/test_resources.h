// Resource ids of the GUI test program, shared by its resource script and the tests.
#pragma once

// A picture at 125, 150 and 200 % has its 100 % id + 1000, + 2000 and + 3000, as the program's
// pictures have (res/resource_ids.h). The alpha probe comes at 100 % alone.
#define IDB_TEST_ERROR_SIGN 201
#define IDB_TEST_BUTTON_FACE 202
#define IDR_TEST_EMBLEM_PNG 203
#define IDR_TEST_ALPHA_PROBE_PNG 204
#define IDB_TEST_SCALE_PROBE 205

#define IDB_TEST_ERROR_SIGN_125 1201
#define IDB_TEST_BUTTON_FACE_125 1202
#define IDR_TEST_EMBLEM_PNG_125 1203
#define IDB_TEST_SCALE_PROBE_125 1205

#define IDB_TEST_ERROR_SIGN_150 2201
#define IDB_TEST_BUTTON_FACE_150 2202
#define IDR_TEST_EMBLEM_PNG_150 2203
#define IDB_TEST_SCALE_PROBE_150 2205

#define IDB_TEST_ERROR_SIGN_200 3201
#define IDB_TEST_BUTTON_FACE_200 3202
#define IDR_TEST_EMBLEM_PNG_200 3203
#define IDB_TEST_SCALE_PROBE_200 3205
