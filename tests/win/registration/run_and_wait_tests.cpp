// RunAndWait against the real shell: programs started by name and by path, waited for with
// the GUI thread's messages flowing, and a quit request that ends the wait early.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "lib/run_and_wait.h"
#include "platform/win32/application_win32.h"
#include "platform/win32/shell_starter_win32.h"
#include "platform/win32/wide_text.h"
#include "registration_test_support.h"
#include "support/files.h"
#include "support/folders.h"
#include "support/step_error.h"
#include "support/unique_token.h"

namespace kelvora::wintest {
namespace {

using platform::win32::FromWide;
using test_support::TempFolder;

// A thread timer whose ticks run through the message queue (WM_TIMER), counted while it lives;
// at the tick `quitAt` (0: never) it asks the application to terminate, as a handler would.
class TickingTimer {
 public:
  TickingTimer(platform::Application& application, int quitAt) {
    application_ = &application;
    quitAt_ = quitAt;
    ticks_ = 0;
    id_ = SetTimer(nullptr, 0, 50, OnTick);
  }
  ~TickingTimer() { KillTimer(nullptr, id_); }
  TickingTimer(const TickingTimer&) = delete;
  TickingTimer& operator=(const TickingTimer&) = delete;

  int Ticks() const { return ticks_; }

 private:
  static void CALLBACK OnTick(HWND, UINT, UINT_PTR, DWORD) {
    if (++ticks_ == quitAt_) application_->Terminate();
  }

  static inline platform::Application* application_ = nullptr;
  static inline int quitAt_ = 0;
  static inline int ticks_ = 0;
  UINT_PTR id_;
};

class RunAndWaitTest : public ::testing::Test {
 protected:
  bool Run(const std::wstring& program, const std::wstring& parameters,
           const std::wstring& directory) {
    return lib::RunAndWait(application_, shell_, FromWide(program), FromWide(parameters),
                           FromWide(directory));
  }
  // The helper's command line: it sleeps `milliseconds`, then writes its current folder to
  // `record` and ends with `exitCode`.
  static std::wstring HelperParameters(int milliseconds, const std::wstring& record, int exitCode) {
    return std::to_wstring(milliseconds) + L" \"" + record + L"\" " + std::to_wstring(exitCode);
  }
  // The folder the helper recorded; nothing when it wrote no record.
  static std::optional<std::wstring> RecordedFolder(const std::wstring& record) {
    const std::optional<std::string> bytes = test_support::ReadBytes(record);
    if (!bytes) return std::nullopt;
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes->data()),
                        bytes->size() / sizeof(wchar_t));
  }

  platform::win32::Win32Application application_;
  platform::win32::Win32ShellStarter shell_;
  TempFolder folder_{L"kelvora-run"};
  const std::wstring helper_ = test_support::ProgramFolder() + L"ending_helper.exe";
};

TEST_F(RunAndWaitTest, NothingStartedIsFalse) {
  BoxAnswerer boxes;
  EXPECT_FALSE(Run(L"", L"", L""));
  EXPECT_FALSE(Run(L"kelvora-no-such-program", L"", L""));
  EXPECT_FALSE(Run(folder_ / L"missing.exe", L"", folder_.Path()));
  // The shell tells the user itself, in a box of its own owned by the application window: the
  // launch asks for its error boxes (no SEE_MASK_FLAG_NO_UI).
  const std::vector<std::wstring> texts = boxes.Texts();
  RecordProperty("shell boxes", static_cast<int>(texts.size()));
  if (!texts.empty()) RecordProperty("first shell box", test_support::Utf8(texts.front()));
}

TEST_F(RunAndWaitTest, WaitsUntilTheProgramHasFinishedWithMessagesFlowing) {
  const struct {
    const char* name;
    int exitCode;
  } cases[] = {
      {"ends with 0", 0},
      // The code that also means "still running": the wait must still end.
      {"ends with STILL_ACTIVE", static_cast<int>(STILL_ACTIVE)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring record = folder_ / (test_support::UniqueToken(L"record") + L".txt");
    const TickingTimer timer(application_, 0);

    ASSERT_TRUE(Run(helper_, HelperParameters(1000, record, c.exitCode), folder_.Path()));
    // The record is the helper's last act: the wait lasted until it had finished.
    EXPECT_EQ(RecordedFolder(record), folder_.Path().substr(0, folder_.Path().size() - 1));
    // Timer messages merge into one while nobody takes them: a wait that slept through them
    // would show a single tick at its end, a pumping one about twenty.
    EXPECT_GE(timer.Ticks(), 3) << "the window's messages were not handled during the wait";
  }
}

TEST_F(RunAndWaitTest, AQuotedWorkingFolderStillStartsTheProgram) {
  const std::wstring bare = folder_.Path().substr(0, folder_.Path().size() - 1);
  const std::wstring record = folder_ / L"quoted.txt";
  ASSERT_TRUE(Run(helper_, HelperParameters(0, record, 0), L"\"" + bare + L"\""));
  const std::optional<std::wstring> started = RecordedFolder(record);
  ASSERT_TRUE(started.has_value()) << "the program did not run";
  // Wine starts it in the caller's current folder rather than refusing the quoted one.
  RecordProperty("folder given to the program", test_support::Utf8(*started));
}

TEST_F(RunAndWaitTest, AQuitRequestEndsTheWaitAndTheProgramRunsOn) {
  const std::wstring name = test_support::UniqueToken(L"kelvora-quit") + L".exe";
  test_support::CopyFromProgramFolder(L"idle_process.exe", folder_ / name);
  {
    const TickingTimer timer(application_, 3);
    // The program would stay for a minute: only the quit request can end the wait in time.
    EXPECT_TRUE(Run(folder_ / name, L"60", folder_.Path()));
    EXPECT_GE(timer.Ticks(), 3);
  }
  EXPECT_TRUE(application_.Terminated());
  EXPECT_TRUE(IsRunning(name)) << "the program was stopped";
  EndProcessesNamed(name);
  EXPECT_FALSE(IsRunning(name));
}

}  // namespace
}  // namespace kelvora::wintest
