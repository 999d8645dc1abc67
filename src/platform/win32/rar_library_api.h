#pragma once

// The part of the UnRAR library's published C interface that the archive component uses,
// declared from the library's manual: its exported functions, the two records they fill,
// the codes they answer and the messages of the callback. The records are byte-packed, as
// the library builds them.
#include <windows.h>

#include <cstddef>

namespace kelvora::platform::win32::unrar {

// The oldest interface version (RARGetDllVersion) whose records match the ones below.
inline constexpr int kMinimumInterfaceVersion = 8;

// Results of the open, read-header and process calls.
inline constexpr int kSuccess = 0;
inline constexpr int kEndOfArchive = 10;     // ERAR_END_ARCHIVE
inline constexpr int kBadData = 12;          // ERAR_BAD_DATA: a checksum did not match
inline constexpr int kUnknownFormat = 14;    // ERAR_UNKNOWN_FORMAT
inline constexpr int kMissingPassword = 22;  // ERAR_MISSING_PASSWORD
inline constexpr int kBadPassword = 24;      // ERAR_BAD_PASSWORD

// RAROpenArchiveDataEx::OpenMode.
inline constexpr unsigned kOpenForListing = 0;     // RAR_OM_LIST
inline constexpr unsigned kOpenForExtracting = 1;  // RAR_OM_EXTRACT

// The operation of RARProcessFileW.
inline constexpr int kSkip = 0;     // RAR_SKIP
inline constexpr int kTest = 1;     // RAR_TEST: unpack and check, write nothing
inline constexpr int kExtract = 2;  // RAR_EXTRACT

// RARHeaderDataEx::Flags.
inline constexpr unsigned kSplitBefore = 0x01;    // RHDF_SPLITBEFORE
inline constexpr unsigned kEntryIsFolder = 0x20;  // RHDF_DIRECTORY

// RARHeaderDataEx::HostOS: the system the archive was made on.
inline constexpr unsigned kHostWindows = 2;  // HOST_WIN32; every other system is HOST_UNIX

// Callback messages.
inline constexpr UINT kChangeVolume = 0;      // UCM_CHANGEVOLUME: P1 ANSI name, P2 mode
inline constexpr UINT kProcessData = 1;       // UCM_PROCESSDATA: P1 data, P2 its size
inline constexpr UINT kNeedPassword = 2;      // UCM_NEEDPASSWORD: P1 ANSI buffer, P2 size
inline constexpr UINT kChangeVolumeWide = 3;  // UCM_CHANGEVOLUMEW: P1 UTF-16 name, P2 mode
inline constexpr UINT kNeedPasswordWide = 4;  // UCM_NEEDPASSWORDW: P1 UTF-16 buffer, P2 size

// P2 of the volume messages.
inline constexpr LPARAM kVolumeAsk = 0;  // RAR_VOL_ASK: the next volume is missing

// What the callback answers: go on, or abandon the operation; 0 for messages not handled.
inline constexpr int kContinue = 1;
inline constexpr int kAbandon = -1;
inline constexpr int kNotHandled = 0;

using CallbackFn = int(CALLBACK*)(UINT message, LPARAM userData, LPARAM p1, LPARAM p2);

#pragma pack(push, 1)

struct OpenArchiveDataEx {
  char* ArcName;  // ANSI path, or null when only ArcNameW is given
  wchar_t* ArcNameW;
  unsigned OpenMode;
  unsigned OpenResult;
  char* CmtBuf;
  unsigned CmtBufSize;
  unsigned CmtSize;
  unsigned CmtState;
  unsigned Flags;
  CallbackFn Callback;
  LPARAM UserData;
  unsigned OpFlags;
  wchar_t* CmtBufW;
  unsigned Reserved[25];  // zero
};

struct HeaderDataEx {
  char ArcName[1024];
  wchar_t ArcNameW[1024];
  char FileName[1024];
  wchar_t FileNameW[1024];  // the stored path, with the system's separators
  unsigned Flags;
  unsigned PackSize;
  unsigned PackSizeHigh;
  unsigned UnpSize;
  unsigned UnpSizeHigh;
  unsigned HostOS;
  unsigned FileCRC;
  unsigned FileTime;  // MS-DOS date and time, local
  unsigned UnpVer;
  unsigned Method;
  unsigned FileAttr;
  char* CmtBuf;
  unsigned CmtBufSize;
  unsigned CmtSize;
  unsigned CmtState;
  unsigned DictSize;
  unsigned HashType;
  char Hash[32];
  unsigned RedirType;  // 0 for a plain entry; links and file references otherwise
  wchar_t* RedirName;
  unsigned RedirNameSize;
  unsigned DirTarget;
  unsigned MtimeLow;  // FILETIME (UTC) of the last change; 0 when not stored
  unsigned MtimeHigh;
  unsigned CtimeLow;
  unsigned CtimeHigh;
  unsigned AtimeLow;
  unsigned AtimeHigh;
  unsigned Reserved[988];  // zero
};

#pragma pack(pop)

// The packed layout, as the library expects it on either architecture.
static_assert(offsetof(OpenArchiveDataEx, Callback) == 3 * sizeof(void*) + 6 * sizeof(unsigned));
static_assert(offsetof(OpenArchiveDataEx, CmtBufW) == 5 * sizeof(void*) + 7 * sizeof(unsigned));
static_assert(sizeof(OpenArchiveDataEx) == 6 * sizeof(void*) + 32 * sizeof(unsigned));
static_assert(offsetof(HeaderDataEx, Flags) == 6144);
static_assert(offsetof(HeaderDataEx, RedirName) == 6144 + 100 + sizeof(void*));
static_assert(offsetof(HeaderDataEx, MtimeLow) == 6144 + 108 + 2 * sizeof(void*));
static_assert(sizeof(HeaderDataEx) == 6144 + 4084 + 2 * sizeof(void*));

// The exported functions (PASCAL, that is WINAPI, in the library's terms).
using GetDllVersionFn = int(WINAPI*)();
using OpenArchiveExFn = HANDLE(WINAPI*)(OpenArchiveDataEx* data);
using SetCallbackFn = void(WINAPI*)(HANDLE archive, CallbackFn callback, LPARAM userData);
using ReadHeaderExFn = int(WINAPI*)(HANDLE archive, HeaderDataEx* header);
using ProcessFileWFn = int(WINAPI*)(HANDLE archive, int operation, wchar_t* destPath,
                                    wchar_t* destName);
using CloseArchiveFn = int(WINAPI*)(HANDLE archive);

}  // namespace kelvora::platform::win32::unrar
