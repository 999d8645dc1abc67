// The toolchain's thread library (winpthreads, linked in statically) times its waits with
// GetTickCount64, which Windows has only from Vista on; imported as it is, the loader would
// refuse setup.exe and UnInst.exe on XP before they could say what they need. The import slot
// the library reads is defined here instead, pointing to a function that calls the system's
// GetTickCount64 where it is, else GetTickCount carried over its wrap. Linked into each program
// itself (not from a static library), so that the linker meets this slot before it would ask
// kernel32's import library for one.
#if defined(__MINGW32__)
#include <windows.h>

#include <atomic>
#include <cstdint>

#include "platform/win32/system_libraries.h"

namespace {

// The last answer of the fallback; each reader moves it on by the 32-bit count's advance.
std::atomic<std::uint64_t> lastTicks{0};

ULONGLONG WINAPI TickCount64() {
  using TickCount64Function = ULONGLONG(WINAPI*)();
  static const auto system64 = kelvora::platform::win32::LoadedFunction<TickCount64Function>(
      L"kernel32.dll", "GetTickCount64");
  if (system64 != nullptr) return system64();
  std::uint64_t last = lastTicks.load();
  if (last == 0) {
    // The first reader starts the count (above 2^32, so that it is never 0 again).
    std::uint64_t unset = 0;
    lastTicks.compare_exchange_strong(unset, (std::uint64_t{1} << 32) + GetTickCount());
    last = lastTicks.load();
  }
  // GetTickCount wraps every 49.7 days. The advance since the last answer, taken modulo 2^32,
  // is right as long as some thread reads it at least every 24.8 days; a count read before
  // another thread's newer answer (an "advance" of nearly 2^32) keeps that answer.
  for (;;) {
    const std::uint32_t advance =
        static_cast<std::uint32_t>(GetTickCount()) - static_cast<std::uint32_t>(last);
    if (advance >= 0x80000000U) return last;
    if (lastTicks.compare_exchange_weak(last, last + advance)) return last + advance;
  }
}

}  // namespace

// The import slot as the compiler names it for each width.
#if defined(_WIN64)
extern "C" ULONGLONG(WINAPI* tickCount64Slot)() __asm__("__imp_GetTickCount64");
ULONGLONG(WINAPI* tickCount64Slot)() = TickCount64;
#else
extern "C" ULONGLONG(WINAPI* tickCount64Slot)() __asm__("__imp__GetTickCount64@0");
ULONGLONG(WINAPI* tickCount64Slot)() = TickCount64;
#endif
#endif
