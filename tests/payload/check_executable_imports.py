#!/usr/bin/env python3
"""Checks what setup.exe, UnInst.exe and unrar.dll import, read out of the built PE files.

Usage: check_executable_imports.py --floor FLOOR FILE [FILE ...]

FLOOR is the oldest Windows the files must start on: "2000", "XP", "XP x64", "Vista", "7",
"8", "8.1" or "10". Two rules, each for every DLL a file imports statically or delay-loaded:

1. The DLL is one of Windows' known DLLs (KNOWN_DLLS), which the loader always takes from the
   system folder, or comctl32.dll in a file whose manifest asks for the side-by-side common
   controls 6. Any other name the loader looks for in the program's own folder first, where a
   DLL of that name may have been planted beside setup.
2. Each function imported from it is in FIRST_WINDOWS, the table of the first Windows that has
   it, and that Windows is not newer than FLOOR. A function missing from the table is a fault:
   whoever adds an import looks up when it came.

Prints one line per fault, naming the file, and exits 1 if any file has one; prints each file's
newest import otherwise.
"""

import argparse
import struct
import sys

from check_executable_manifest import PeError, PeImage, process_manifest  # noqa: E402

IMPORT_DIRECTORY_INDEX = 1
DELAY_IMPORT_DIRECTORY_INDEX = 13
MACHINE_NAMES = {0x14C: "i386", 0x8664: "x86-64"}

# Windows versions in order; "XP x64" is Windows XP Professional x64 and Server 2003 (NT 5.2),
# the first 64-bit Windows for x86-64.
VERSIONS = ["2000", "XP", "XP x64", "Vista", "7", "8", "8.1", "10"]

# Known DLLs on every Windows from XP on. The loader reads the list from the registry,
# HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\KnownDLLs, and maps the listed DLLs and
# the DLLs they import from the system folder when Windows starts (Microsoft's "Dynamic-link
# library search order"; the DLLs a listed one imports are loaded from there as well). These are
# the names in that key on Windows XP, 7, 10 and 11 alike (kernel32, user32, gdi32, advapi32,
# shell32, ole32, oleaut32, rpcrt4, comdlg32, imagehlp, wldap32), and shlwapi and msvcrt, which
# are listed from Windows 7 on and on XP are imported by shell32 and ole32.
KNOWN_DLLS = {
    "kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "shell32.dll", "ole32.dll",
    "oleaut32.dll", "rpcrt4.dll", "comdlg32.dll", "imagehlp.dll", "wldap32.dll", "shlwapi.dll",
    "msvcrt.dll",
}
SIDE_BY_SIDE_DLLS = {"comctl32.dll"}

# The first Windows that has each function, from the "Minimum supported client" of Microsoft's
# documentation of the function (for the C runtime, msvcrt.dll as Windows ships it). Keyed by
# DLL, then by version; a DLL name with "@64" holds the functions only its 64-bit form has
# (exception unwinding on x86-64, from its first version on).
FIRST_WINDOWS = {
    "kernel32.dll": {
        "2000": """
            AreFileApisANSI CloseHandle CompareStringA CompareStringW CopyFileW
            CreateDirectoryW CreateEventA CreateEventW CreateFileMappingW CreateFileW
            CreateHardLinkW CreateSemaphoreA CreateSemaphoreW CreateThread DeleteCriticalSection
            DeleteFileW DeviceIoControl DosDateTimeToFileTime DuplicateHandle
            EnterCriticalSection ExpandEnvironmentStringsW FileTimeToLocalFileTime
            FileTimeToSystemTime FindClose FindFirstFileW FindNextFileW FindResourceW
            FlushFileBuffers FoldStringW FormatMessageW FreeLibrary GetCPInfo GetCommandLineA
            GetCommandLineW GetConsoleMode GetCurrentDirectoryW GetCurrentProcess
            GetCurrentProcessId GetCurrentThread GetCurrentThreadId GetDiskFreeSpaceExW
            GetDriveTypeW GetExitCodeProcess GetFileAttributesExW GetFileAttributesW
            GetFileInformationByHandle GetFileSizeEx
            GetFileTime GetFileType GetFullPathNameW GetHandleInformation GetLastError
            GetLocalTime GetLocaleInfoW GetLongPathNameW GetModuleFileNameW GetModuleHandleA
            GetModuleHandleW GetPrivateProfileStringW GetProcAddress GetProcessAffinityMask
            GetShortPathNameW GetStartupInfoA GetStartupInfoW GetStdHandle GetSystemDirectoryW
            GetSystemTime GetSystemTimeAsFileTime GetTempPathW GetThreadContext
            GetThreadPriority GetTickCount GetVersionExA GetVersionExW GetWindowsDirectoryW
            InitializeCriticalSection IsDBCSLeadByte IsDBCSLeadByteEx IsValidLocale LCMapStringW
            LeaveCriticalSection LoadLibraryA LoadLibraryExW LoadLibraryW LoadResource
            LocalFileTimeToFileTime LocalFree LockResource MapViewOfFile MoveFileExW MoveFileW
            MultiByteToWideChar OpenFileMappingW OpenProcess OutputDebugStringA RaiseException
            ReadFile ReleaseSemaphore RemoveDirectoryW ResetEvent ResumeThread
            SetConsoleCtrlHandler SetCurrentDirectoryW SetEndOfFile SetErrorMode SetEvent
            SetFileAttributesW SetFilePointer SetFileTime SetLastError SetPriorityClass
            SetProcessAffinityMask SetThreadContext SetThreadPriority SetUnhandledExceptionFilter
            SizeofResource Sleep SuspendThread SystemTimeToFileTime
            SystemTimeToTzSpecificLocalTime TlsAlloc TlsFree TlsGetValue TlsSetValue
            TryEnterCriticalSection UnhandledExceptionFilter UnmapViewOfFile VirtualAlloc
            VirtualFree VirtualProtect VirtualQuery WaitForMultipleObjects WaitForSingleObject
            WideCharToMultiByte WinExec WriteFile WritePrivateProfileStringW lstrcatW lstrlenW
        """,
        # AddVectoredExceptionHandler, RemoveVectoredExceptionHandler: winpthreads and the
        # C++ runtime; GetModuleHandleExW: libstdc++'s thread-exit handling.
        "XP": """
            AddVectoredExceptionHandler GetModuleHandleExW IsDebuggerPresent
            RemoveVectoredExceptionHandler RtlCaptureContext SetThreadExecutionState
            TzSpecificLocalTimeToSystemTime
        """,
        "Vista": "GetErrorMode GetTickCount64",
        # Vista and 7 have it with update KB2533623 only.
        "8": "SetDefaultDllDirectories",
    },
    "kernel32.dll@64": {
        "XP x64": "RtlLookupFunctionEntry RtlUnwindEx RtlVirtualUnwind __C_specific_handler",
    },
    "user32.dll": {
        "2000": """
            AdjustWindowRectEx BeginPaint CharLowerW CharToOemA CharToOemBuffW CharUpperBuffW
            CharUpperW CreateWindowExW DefWindowProcW DestroyWindow DispatchMessageW DrawEdge
            DrawFocusRect DrawTextW EnableWindow EndPaint EnumDisplaySettingsW EnumThreadWindows
            ExitWindowsEx FillRect FrameRect GetAncestor GetClassNameW GetClientRect GetDC
            GetDlgCtrlID GetFocus GetKeyState GetMessageW GetMonitorInfoW GetParent GetSysColor
            GetSysColorBrush GetSystemMetrics GetWindow GetWindowLongW GetWindowRect
            GetWindowTextLengthW GetWindowTextW InflateRect InvalidateRect IsChild IsIconic
            IsWindow IsWindowEnabled IsWindowVisible LoadCursorW LoadImageW MapWindowPoints
            MessageBoxExW MessageBoxW MonitorFromPoint MonitorFromRect MonitorFromWindow
            MsgWaitForMultipleObjects OemToCharA OemToCharBuffA OffsetRect PeekMessageW
            PostMessageW PostQuitMessage RedrawWindow RegisterClassExW ReleaseDC SendMessageW
            SetCursor SetFocus SetForegroundWindow SetWindowLongW SetWindowPos SetWindowTextW
            ShowOwnedPopups ShowWindow SystemParametersInfoW TranslateMessage
        """,
    },
    "user32.dll@64": {
        # The pointer-sized forms; 32-bit Windows has them as macros for the two above.
        "XP x64": "GetWindowLongPtrW SetWindowLongPtrW",
    },
    "gdi32.dll": {
        "2000": """
            BitBlt CreateCompatibleBitmap CreateCompatibleDC CreateDIBSection CreateFontW
            CreatePatternBrush CreatePen CreateSolidBrush DeleteDC DeleteObject
            EnumFontFamiliesExW GdiAlphaBlend GdiFlush GdiGradientFill GdiTransparentBlt
            GetDIBits GetDeviceCaps GetObjectW GetStockObject GetTextMetricsW OffsetViewportOrgEx
            Polyline RestoreDC SaveDC SelectObject SetBkColor SetBkMode SetBrushOrgEx
            SetTextColor SetViewportOrgEx
        """,
    },
    "advapi32.dll": {
        "2000": """
            AdjustTokenPrivileges AllocateAndInitializeSid CheckTokenMembership
            CryptAcquireContextW CryptCreateHash CryptDestroyHash CryptGenRandom
            CryptGetHashParam CryptHashData CryptReleaseContext EqualSid FreeSid
            GetTokenInformation LookupPrivilegeValueW OpenProcessToken OpenThreadToken
            RegCloseKey RegCreateKeyExW RegDeleteKeyW RegDeleteValueW RegEnumKeyExW RegFlushKey
            RegOpenKeyExW RegQueryInfoKeyW RegQueryValueExW RegSetValueExW SetFileSecurityW
        """,
        "XP": "IsWellKnownSid",
    },
    "shell32.dll": {
        "2000": """
            SHBrowseForFolderW SHGetMalloc SHGetPathFromIDListW SHGetSpecialFolderLocation
            ShellExecuteExW ShellExecuteW
        """,
    },
    "ole32.dll": {
        "2000": """
            CoCreateInstance CoInitialize CoInitializeEx CoSetProxyBlanket CoTaskMemFree
            CoUninitialize StringFromGUID2
        """,
    },
    "oleaut32.dll": {
        "2000": "SysAllocString SysAllocStringLen SysFreeString VariantClear",
    },
    # Through the side-by-side common controls 6 (Windows XP on).
    "comctl32.dll": {
        "XP": "DefSubclassProc InitCommonControlsEx RemoveWindowSubclass SetWindowSubclass",
    },
    # The C runtime the toolchain links against. Its own start-up code, stdio and threads.
    "msvcrt.dll": {
        "2000": """
            __getmainargs __initenv __mb_cur_max __p__acmdln __p__commode __p__fmode
            __set_app_type __setusermatherr _acmdln _amsg_exit _iob _setjmp3 atoi setlocale strchr
            _beginthreadex _cexit _close _commode _endthreadex _errno _fmode _initterm _lock
            _onexit _read _setjmp _strdup _ultoa _unlock _wcsdup abort calloc clock exit fprintf
            fputc fputs fputwc free fwprintf fwrite getenv localeconv longjmp malloc memchr memcmp
            memcpy memmove memset printf realloc setbuf signal strcmp strerror strlen strncmp
            vfprintf wcschr wcscmp wcscpy wcslen wcsncmp wcsncpy wcspbrk wcsrchr wcsstr wcstol
        """,
        # The runtime's locale and stdio access functions, from the msvcrt.dll of XP on.
        "XP": "___lc_codepage_func ___mb_cur_max_func __iob_func",
    },
}


def first_windows_table():
    """{(dll, width or None): {function: version}} from FIRST_WINDOWS."""
    table = {}
    for key, versions in FIRST_WINDOWS.items():
        dll, _, width = key.partition("@")
        functions = table.setdefault((dll, width or None), {})
        for version, names in versions.items():
            if version not in VERSIONS:
                raise ValueError(f"{key}: unknown version {version!r}")
            for name in names.split():
                functions[name] = version
    return table


def c_string(image, rva):
    offset = image.offset_of(rva)
    end = image.data.index(b"\0", offset)
    return image.data[offset:end].decode("ascii")


def imported_functions(image, thunk_rva):
    """Names (or "#ordinal") of one DLL's imports, from its lookup table."""
    size, ordinal_flag = (8, 1 << 63) if image.pe32_plus else (4, 1 << 31)
    names = []
    while True:
        entry = int.from_bytes(image.bytes_at(thunk_rva, size), "little")
        if entry == 0:
            return names
        if entry & ordinal_flag:
            names.append(f"#{entry & 0xFFFF}")
        else:
            names.append(c_string(image, (entry & 0x7FFFFFFF) + 2))
        thunk_rva += size


def imports(image):
    """[(dll, [function, ...], delay-loaded)] of every static and delay-load import."""
    found = []
    rva, _ = image.directories[IMPORT_DIRECTORY_INDEX]
    while rva:
        lookup, _, _, name, address = struct.unpack("<IIIII", image.bytes_at(rva, 20))
        if name == 0:
            break
        found.append((c_string(image, name), imported_functions(image, lookup or address), False))
        rva += 20
    if len(image.directories) > DELAY_IMPORT_DIRECTORY_INDEX:
        rva, _ = image.directories[DELAY_IMPORT_DIRECTORY_INDEX]
        while rva:
            fields = struct.unpack("<8I", image.bytes_at(rva, 32))
            if fields[1] == 0:
                break
            found.append((c_string(image, fields[1]), imported_functions(image, fields[4]), True))
            rva += 32
    return found


def has_side_by_side_common_controls(image):
    manifest, _ = process_manifest(image) if image.resources_rva else (None, None)
    return manifest is not None and b"Microsoft.Windows.Common-Controls" in manifest


def check_file(path, floor, table):
    """(faults, newest import as (version, "dll!function") or None)."""
    with open(path, "rb") as f:
        image = PeImage(f.read())
    if image.machine not in MACHINE_NAMES:
        return [f"{path}: unknown machine type 0x{image.machine:x}"], None
    width = "64" if image.machine == 0x8664 else None
    side_by_side = has_side_by_side_common_controls(image)
    faults = []
    newest = None
    for dll, functions, delayed in imports(image):
        name = dll.lower()
        how = "delay-loads" if delayed else "imports"
        if name not in KNOWN_DLLS and not (name in SIDE_BY_SIDE_DLLS and side_by_side):
            faults.append(f"{path}: {how} {dll}, which is no known DLL: a file of that name "
                          "beside the program would be loaded in its place")
        for function in functions:
            version = table.get((name, width), {}).get(function) or \
                table.get((name, None), {}).get(function)
            if version is None:
                faults.append(f"{path}: {how} {dll}!{function}, which the table of first "
                              "Windows versions does not hold")
                continue
            if VERSIONS.index(version) > VERSIONS.index(floor):
                faults.append(f"{path}: {how} {dll}!{function}, which Windows has only from "
                              f"{version} on, newer than {floor}")
            if newest is None or VERSIONS.index(version) > VERSIONS.index(newest[0]):
                newest = (version, f"{dll}!{function}")
    return faults, newest


def main(arguments):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--floor", required=True, choices=VERSIONS)
    parser.add_argument("files", nargs="+")
    options = parser.parse_args(arguments)
    table = first_windows_table()
    all_faults = []
    for path in options.files:
        try:
            faults, newest = check_file(path, options.floor, table)
        except (OSError, PeError, ValueError) as error:
            faults, newest = [f"{path}: {error}"], None
        all_faults += faults
        if not faults and newest:
            print(f"{path}: starts on Windows {options.floor}; newest import {newest[1]} "
                  f"(Windows {newest[0]})")
    for fault in all_faults:
        print(fault)
    return 1 if all_faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
