// Libraries put where setup.exe expects unrar.dll, none of which can serve as it, built from
// this one file by the value of KELVORA_HOSTILE_UNRAR:
//   1  a plain library: one unrelated export, none of the archive library's
//   2  the archive library's exports; the entry point reports failure
//   3  the archive library's exports; the entry point writes through a null pointer
//   4  the archive library's exports, reporting an interface older than any usable one
//   5  the archive library's exports, nothing else wrong: built for i386, the other machine
//      type, it cannot be loaded into a 64-bit program
// None of them writes a file or a registry value. The exported functions only report failure.
#include <windows.h>

#ifndef KELVORA_HOSTILE_UNRAR
#error "KELVORA_HOSTILE_UNRAR names the kind of library"
#endif

#define KELVORA_EXPORT extern "C" __declspec(dllexport)

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  DisableThreadLibraryCalls(instance);
#if KELVORA_HOSTILE_UNRAR == 2
  return FALSE;
#elif KELVORA_HOSTILE_UNRAR == 3
  *static_cast<volatile int*>(nullptr) = 1;
#endif
  return TRUE;
}

#if KELVORA_HOSTILE_UNRAR == 1

KELVORA_EXPORT int WINAPI HostileUnrelated() { return 0; }

#else

namespace {

// The archive library's codes: "cannot open" and "end of archive".
constexpr int kCannotOpen = 15;
constexpr int kEndOfArchive = 10;
// Version 8 is the oldest interface the archive component uses.
constexpr int kInterfaceVersion = KELVORA_HOSTILE_UNRAR == 4 ? 2 : 9;

// The start of the archive library's open record: the name, its wide form, the mode and the
// result (the rest is not touched).
struct OpenRecord {
  char* archiveName;
  wchar_t* archiveNameW;
  unsigned openMode;
  unsigned openResult;
};

}  // namespace

KELVORA_EXPORT int WINAPI RARGetDllVersion() { return kInterfaceVersion; }

KELVORA_EXPORT HANDLE WINAPI RAROpenArchiveEx(OpenRecord* record) {
  if (record != nullptr) record->openResult = kCannotOpen;
  return nullptr;
}

KELVORA_EXPORT void WINAPI RARSetCallback(HANDLE, void*, LPARAM) {}

KELVORA_EXPORT int WINAPI RARReadHeaderEx(HANDLE, void*) { return kEndOfArchive; }

KELVORA_EXPORT int WINAPI RARProcessFileW(HANDLE, int, wchar_t*, wchar_t*) { return kCannotOpen; }

KELVORA_EXPORT int WINAPI RARCloseArchive(HANDLE) { return 0; }

#endif
