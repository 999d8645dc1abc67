// Functions UnRAR's Windows code and the toolchain's thread library call that not every
// Windows the library must load on has, or that live in a DLL the loader would look for in the
// payload folder. Each is looked up at run time from the system folder, with a fallback, so
// that unrar.dll imports statically only what Windows XP has, and only known DLLs.
//
// - SetSuspendState (powrprof.dll, not a known DLL): only UnRAR's "turn the computer off when
//   done" switch calls it, which the library's callers never pass.
// - GetTickCount64 (Windows Vista): winpthreads times its waits with it. The import slot the
//   thread library reads is defined here, pointing to a function that calls the system's
//   GetTickCount64 where it is, else GetTickCount carried over its wrap.
#include <windows.h>

#include <atomic>
#include <cstdint>

namespace {

// Whether LoadLibraryExW understands LOAD_LIBRARY_SEARCH_SYSTEM32 (Windows 8, and Vista and 7
// with update KB2533623, which added SetDefaultDllDirectories with it).
bool SearchFlagsAvailable()
{
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  return kernel != NULL && GetProcAddress(kernel, "SetDefaultDllDirectories") != NULL;
}

// The system library `name` from the system folder alone; NULL when it is not there.
HMODULE LoadSystemLibrary(const wchar_t *name)
{
  if (SearchFlagsAvailable())
    return LoadLibraryExW(name, NULL, LOAD_LIBRARY_SEARCH_SYSTEM32);
  wchar_t path[MAX_PATH + 32];
  const UINT length = GetSystemDirectoryW(path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH)
    return NULL;
  path[length] = L'\0';
  lstrcatW(path, L"\\");
  lstrcatW(path, name);
  return LoadLibraryExW(path, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
}

template <typename F>
F Function(HMODULE module, const char *name)
{
  if (module == NULL)
    return NULL;
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// The last answer of the fallback; each reader moves it on by the 32-bit count's advance.
std::atomic<std::uint64_t> lastTicks{0};

ULONGLONG WINAPI TickCount64()
{
  typedef ULONGLONG(WINAPI * TickCount64Function)();
  static const TickCount64Function system64 =
      Function<TickCount64Function>(GetModuleHandleW(L"kernel32.dll"), "GetTickCount64");
  if (system64 != NULL)
    return system64();
  // GetTickCount wraps every 49.7 days. The advance since the last answer, taken modulo 2^32,
  // is right as long as some thread reads it at least every 24.8 days; a count read before
  // another thread's newer answer (an "advance" of nearly 2^32) keeps that answer.
  std::uint64_t last = lastTicks.load();
  if (last == 0)
  {
    // The first reader starts the count (above 2^32, so that it is never 0 again).
    std::uint64_t unset = 0;
    lastTicks.compare_exchange_strong(unset, (std::uint64_t(1) << 32) + GetTickCount());
    last = lastTicks.load();
  }
  for (;;)
  {
    const std::uint32_t advance = static_cast<std::uint32_t>(GetTickCount()) -
                                  static_cast<std::uint32_t>(last);
    if (advance >= 0x80000000U)
      return last;
    if (lastTicks.compare_exchange_weak(last, last + advance))
      return last + advance;
  }
}

}  // namespace

extern "C" {

BOOLEAN WINAPI SetSuspendState(BOOLEAN hibernate, BOOLEAN force, BOOLEAN wakeupEventsDisabled)
{
  typedef BOOLEAN(WINAPI * SetSuspendStateFunction)(BOOLEAN, BOOLEAN, BOOLEAN);
  const SetSuspendStateFunction suspend =
      Function<SetSuspendStateFunction>(LoadSystemLibrary(L"powrprof.dll"), "SetSuspendState");
  return suspend != NULL ? suspend(hibernate, force, wakeupEventsDisabled) : FALSE;
}

// The import slot of GetTickCount64 as the compiler names it for each width; the linker takes
// this definition and never asks kernel32's import library for one.
#if defined(_WIN64)
ULONGLONG(WINAPI *tickCount64Slot)() __asm__("__imp_GetTickCount64") = TickCount64;
#else
ULONGLONG(WINAPI *tickCount64Slot)() __asm__("__imp__GetTickCount64@0") = TickCount64;
#endif

}  // extern "C"
