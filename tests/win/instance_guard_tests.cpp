// The single-instance guard between real processes: copies of guard_probe.exe meet in the
// shared record named after their path, as copies of the program do.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <memory>
#include <optional>
#include <ostream>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "helpers/guard_probe_protocol.h"
#include "platform/win32/scoped_handles.h"
#include "support/child_process.h"
#include "support/files.h"
#include "support/folders.h"
#include "support/named_event.h"
#include "support/wait_limit.h"

namespace kelvora::wintest {
namespace {

using platform::win32::UniqueHandle;
using platform::win32::UniqueMappedView;
using test_support::ChildProcess;
using test_support::CopyFromProgramFolder;
using test_support::kWaitLimitMs;
using test_support::NamedEvent;
using test_support::TempFolder;

enum class Verdict { kAdmitted, kRefused, kNoAnswer };

std::ostream& operator<<(std::ostream& out, Verdict verdict) {
  switch (verdict) {
    case Verdict::kAdmitted:
      return out << "admitted";
    case Verdict::kRefused:
      return out << "refused";
    case Verdict::kNoAnswer:
      return out << "no answer";
  }
  return out;
}

// One running guard_probe.exe. Told to quit when the object goes, so that an admitted copy
// takes its orderly exit step; ended by force only if it does not.
class Probe {
 public:
  explicit Probe(const std::wstring& exe, bool minimize = false,
                 std::source_location where = std::source_location::current())
      : process_(exe, Arguments(minimize), {}, where) {}
  ~Probe() {
    Quit();
    process_.WaitForExit();
  }
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;

  Verdict WaitForVerdict() {
    const HANDLE waits[] = {admitted_.Handle(), refused_.Handle(), process_.Handle()};
    switch (WaitForMultipleObjects(3, waits, FALSE, kWaitLimitMs)) {
      case WAIT_OBJECT_0:
        return Verdict::kAdmitted;
      case WAIT_OBJECT_0 + 1:
        return Verdict::kRefused;
      case WAIT_OBJECT_0 + 2:
        ADD_FAILURE() << "the probe ended before answering, code "
                      << process_.WaitForExit().value_or(~0UL);
        return Verdict::kNoAnswer;
      default:
        return Verdict::kNoAnswer;
    }
  }

  void Quit() { quit_.Signal(); }
  std::optional<DWORD> WaitForExit() { return process_.WaitForExit(); }
  void Kill() { process_.Terminate(); }
  // The probe's application window, found among the top-level windows by its process.
  HWND Window() const;

 private:
  std::vector<std::wstring> Arguments(bool minimize) const {
    std::vector<std::wstring> arguments = {admitted_.Name(), refused_.Name(), quit_.Name()};
    if (minimize) {
      const std::string_view flag = guard_probe::kMinimizeArgument;
      arguments.emplace_back(flag.begin(), flag.end());
    }
    return arguments;
  }

  NamedEvent admitted_;
  NamedEvent refused_;
  NamedEvent quit_;
  ChildProcess process_;
};

struct WindowSearch {
  DWORD processId;
  HWND found;
};

// The application window's class, the one top-level window the probe creates.
constexpr wchar_t kApplicationClass[] = L"KelvoraSetupApplication";

BOOL CALLBACK MatchApplicationWindow(HWND window, LPARAM context) {
  auto& search = *reinterpret_cast<WindowSearch*>(context);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  wchar_t className[64] = {};
  GetClassNameW(window, className, static_cast<int>(std::size(className)));
  if (owner != search.processId || std::wcscmp(className, kApplicationClass) != 0) {
    return TRUE;
  }
  search.found = window;
  return FALSE;
}

HWND Probe::Window() const {
  WindowSearch search{process_.Id(), nullptr};
  EnumWindows(MatchApplicationWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The test's own view of the 8-byte record; while it is held, the record outlives the copies.
class InstanceRecord {
 public:
  // Opens the record of the copies started from `modulePath`; nothing when there is none.
  static std::unique_ptr<InstanceRecord> Open(const std::wstring& modulePath) {
    std::wstring name = modulePath;
    std::erase(name, L'\\');
    UniqueHandle mapping(OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str()));
    if (!mapping) return nullptr;
    UniqueMappedView view(MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, 8));
    if (!view) return nullptr;
    return std::unique_ptr<InstanceRecord>(new InstanceRecord(std::move(mapping), std::move(view)));
  }

  std::int32_t WindowField() const { return At(0); }
  std::int32_t Count() const { return At(4); }

 private:
  InstanceRecord(UniqueHandle mapping, UniqueMappedView view)
      : mapping_(std::move(mapping)), view_(std::move(view)) {}
  std::int32_t At(std::size_t offset) const {
    std::int32_t value = 0;
    std::memcpy(&value, static_cast<const unsigned char*>(view_.Get()) + offset, sizeof(value));
    return value;
  }

  UniqueHandle mapping_;
  UniqueMappedView view_;
};

// Window handles are kept as their low 32 bits.
std::int32_t Low32(HWND window) {
  return static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(window) & 0xFFFFFFFFU);
}

// Returns once the window's thread has handled every message sent to it before, such as
// Wine's request to activate it on behalf of another process.
void SyncWithThreadOf(HWND window, std::source_location where = std::source_location::current()) {
  DWORD_PTR ignored = 0;
  if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_BLOCK, kWaitLimitMs, &ignored)) {
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
        << "the window's thread did not answer, error " << GetLastError();
  }
}

void ExpectRecord(const InstanceRecord& record, HWND window, std::int32_t count,
                  std::source_location where = std::source_location::current()) {
  const testing::ScopedTrace trace(where.file_name(), static_cast<int>(where.line()),
                                   "record checked here");
  EXPECT_EQ(record.WindowField(), Low32(window));
  EXPECT_EQ(record.Count(), count);
}

class InstanceGuardTest : public ::testing::Test {
 protected:
  void SetUp() override { CopyFromProgramFolder(L"guard_probe.exe", probePath_); }

  TempFolder folder_;
  const std::wstring probePath_ = folder_ / L"guard_probe.exe";
};

TEST_F(InstanceGuardTest, AdmittedCopyIsCountedUntilItsOrderlyEnd) {
  Probe first(probePath_);
  ASSERT_EQ(first.WaitForVerdict(), Verdict::kAdmitted);
  const auto record = InstanceRecord::Open(probePath_);
  ASSERT_NE(record, nullptr) << "no record named after the path without backslashes";
  ExpectRecord(*record, first.Window(), 1);

  first.Quit();
  EXPECT_EQ(first.WaitForExit(), guard_probe::kProbeReleased);
  EXPECT_EQ(record->Count(), 0);
}

// Whether the first copy was minimised decides whether the guard restores it; either way it
// must end up in front of the refused copy's own window.
class RefusedCopyTest : public InstanceGuardTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RefusedCopyTest, SecondCopyFromTheSamePathIsRefusedAndBringsTheFirstForward) {
  const bool minimized = GetParam();
  Probe first(probePath_, minimized);
  ASSERT_EQ(first.WaitForVerdict(), Verdict::kAdmitted);
  const HWND firstWindow = first.Window();
  ASSERT_NE(firstWindow, nullptr);
  ASSERT_EQ(IsIconic(firstWindow) != FALSE, minimized);
  const auto record = InstanceRecord::Open(probePath_);
  ASSERT_NE(record, nullptr);

  Probe second(probePath_);
  ASSERT_EQ(second.WaitForVerdict(), Verdict::kRefused);
  ExpectRecord(*record, firstWindow, 1);
  EXPECT_FALSE(IsIconic(firstWindow));
  // Under Wine the foreground moves at once, but the first copy activates its window only when
  // its thread handles the request sent to it; until then the foreground window reads as none.
  SyncWithThreadOf(firstWindow);
  EXPECT_EQ(GetForegroundWindow(), firstWindow)
      << "the refused copy's window is " << second.Window();

  second.Quit();
  EXPECT_EQ(second.WaitForExit(), guard_probe::kProbeRefused);
  // The refused copy's exit step leaves the first copy's place alone.
  EXPECT_EQ(record->Count(), 1);
}

INSTANTIATE_TEST_SUITE_P(InstanceGuard, RefusedCopyTest, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "FirstMinimized" : "FirstShown");
});

TEST_F(InstanceGuardTest, CopiesFromDifferentFoldersAreBothAdmitted) {
  const TempFolder otherFolder;
  const std::wstring otherProbe = otherFolder / L"guard_probe.exe";
  CopyFromProgramFolder(L"guard_probe.exe", otherProbe);

  Probe first(probePath_);
  ASSERT_EQ(first.WaitForVerdict(), Verdict::kAdmitted);
  Probe second(otherProbe);
  ASSERT_EQ(second.WaitForVerdict(), Verdict::kAdmitted);

  const auto firstRecord = InstanceRecord::Open(probePath_);
  const auto secondRecord = InstanceRecord::Open(otherProbe);
  ASSERT_NE(firstRecord, nullptr);
  ASSERT_NE(secondRecord, nullptr);
  ExpectRecord(*firstRecord, first.Window(), 1);
  ExpectRecord(*secondRecord, second.Window(), 1);
}

TEST_F(InstanceGuardTest, CopyEndedByForceDoesNotBlockTheNextStart) {
  auto killed = std::make_unique<Probe>(probePath_);
  ASSERT_EQ(killed->WaitForVerdict(), Verdict::kAdmitted);
  auto record = InstanceRecord::Open(probePath_);
  ASSERT_NE(record, nullptr);
  killed->Kill();
  // No exit step ran: the record, kept alive by the test alone, still counts the copy.
  EXPECT_EQ(record->Count(), 1);

  // With the last handle closed the record goes, and the next copy starts afresh.
  record.reset();
  killed.reset();
  Probe next(probePath_);
  ASSERT_EQ(next.WaitForVerdict(), Verdict::kAdmitted);
  const auto nextRecord = InstanceRecord::Open(probePath_);
  ASSERT_NE(nextRecord, nullptr);
  ExpectRecord(*nextRecord, next.Window(), 1);
}

}  // namespace
}  // namespace kelvora::wintest
