#pragma once

// Events that a test shares with the programs it starts, by name.
#include <windows.h>

#include <source_location>
#include <string>

#include "platform/win32/scoped_handles.h"

namespace kelvora::test_support {

// A named event of this test run: a unique name, created non-signalled with manual reset.
// Move-only owner of its handle.
class NamedEvent {
 public:
  // Throws StepError naming the caller's line when the event cannot be created.
  explicit NamedEvent(std::source_location where = std::source_location::current());

  const std::wstring& Name() const { return name_; }
  HANDLE Handle() const { return event_.Get(); }
  void Signal() { SetEvent(event_.Get()); }

 private:
  std::wstring name_;
  platform::win32::UniqueHandle event_;
};

}  // namespace kelvora::test_support
