// A second process for the instance-guard tests: the program's own window and guard, with
// nothing else of start-up around them. The protocol is in guard_probe_protocol.h.
#include <windows.h>

#include <cstring>

#include "guard_probe_protocol.h"
#include "platform/win32/application_win32.h"
#include "platform/win32/scoped_handles.h"
#include "platform/win32/shared_memory_win32.h"
#include "platform/win32/system_info_win32.h"
#include "platform/win32/window_actions_win32.h"
#include "startup/instance_guard.h"
#include "startup/startup_sequence.h"

namespace {

using namespace kelvora;
using namespace kelvora::guard_probe;
using platform::win32::UniqueHandle;

// Bounds the life of a probe whose test died before telling it to quit.
constexpr DWORD kLongestIdleMs = 120'000;

UniqueHandle OpenNamedEvent(const char* name) {
  return UniqueHandle(OpenEventA(EVENT_MODIFY_STATE | SYNCHRONIZE, FALSE, name));
}

// Messages must keep flowing: another copy restores this window through a message sent to it
// and waits for the answer.
bool PumpMessagesUntil(HANDLE quit) {
  for (;;) {
    const DWORD woken = MsgWaitForMultipleObjects(1, &quit, FALSE, kLongestIdleMs, QS_ALLINPUT);
    if (woken == WAIT_OBJECT_0) return true;
    if (woken != WAIT_OBJECT_0 + 1) return false;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
}

struct ProbeEvents {
  UniqueHandle admitted;
  UniqueHandle refused;
  UniqueHandle quit;
};

unsigned long RunProbe(const ProbeEvents& events, bool minimize) {
  platform::win32::Win32Application application;
  if (minimize) ShowWindow(platform::win32::ToHwnd(application.Handle()), SW_MINIMIZE);

  platform::win32::Win32SharedMemoryNames names;
  platform::win32::Win32WindowActions windows;
  startup::InstanceGuard guard(names, windows);
  const bool refused =
      guard.CheckPreviousInstance(platform::win32::Win32SystemInfo().ModuleFileName(),
                                  application.Handle(), startup::kInstanceLimit);

  SetEvent(refused ? events.refused.Get() : events.admitted.Get());
  const bool told = PumpMessagesUntil(events.quit.Get());
  guard.Release();
  if (!told) return kProbeNeverTold;
  return refused ? kProbeRefused : kProbeReleased;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return static_cast<int>(kProbeBadArguments);
  const ProbeEvents events{OpenNamedEvent(argv[1]), OpenNamedEvent(argv[2]),
                           OpenNamedEvent(argv[3])};
  if (!events.admitted || !events.refused || !events.quit) {
    return static_cast<int>(kProbeBadArguments);
  }
  const bool minimize = argc > 4 && std::strcmp(argv[4], kMinimizeArgument) == 0;
  try {
    return static_cast<int>(RunProbe(events, minimize));
  } catch (...) {
    return static_cast<int>(kProbeFailed);
  }
}
