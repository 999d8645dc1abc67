#pragma once

// The fixture of the end-to-end tests: runs setup.exe from a payload folder as a user
// would, answers its message boxes with OK and records what it showed and how it ended.
#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "driver/driver.h"
#include "payload_folder.h"

namespace kelvora::e2e {

// A box seen during a run, with what only the screen tells.
struct SeenBox {
  MessageBoxInfo box;
  bool showsErrorIcon = false;
  std::filesystem::path screenshot;
};

// What a run of setup.exe showed and how it ended.
struct SetupRun {
  std::vector<SeenBox> boxes;  // in the order they appeared, each answered with OK
  // The start-up checks passed: the language dialog showed (then answered with Exit).
  bool reachedLanguageDialog = false;
  std::optional<DWORD> exitCode;  // nothing: still running at the deadline (then ended)
};

// A stand-in for a product program: idle_process.exe copied under `name` into a folder of
// its own and started; ended when the owner goes away.
class RunningStandIn {
 public:
  explicit RunningStandIn(const std::wstring& name);
  // Whether the system's process list shows it (what setup.exe looks at).
  bool Listed() const;

 private:
  std::wstring name_;
  TempFolder folder_;
  ChildProcess process_;
};

class SetupTest : public ::testing::Test {
 protected:
  // Ends every copy of setup.exe that still runs (a failed test may leave one waiting in a
  // box), then the stand-in; the payload folder goes last, once nothing holds its files.
  void TearDown() override;

  // Lays out the payload folder setup.exe runs from in this test.
  void LayOutPayload(const PayloadOptions& options = {});

  // Starts a stand-in for a product program that runs until the test ends.
  void StartStandIn(const std::wstring& name);

  // Starts a copy of setup.exe from the payload folder (laid out as usual if the test has not
  // laid it out) with `arguments`, and leaves it to the test; it is ended at the latest in
  // TearDown.
  ChildProcess& StartSetup(const std::vector<std::wstring>& arguments = {});

  // Starts setup.exe from the payload folder and follows it to its end: every message box is
  // read, saved as a screenshot artefact and answered with OK; the language dialog, shown once
  // the start-up checks pass, is answered with Exit. The run ends when the program does, or
  // at the deadline (then the program is ended).
  SetupRun RunSetup();

 private:
  // Declared in the order of their lives: destroyed the other way round.
  std::optional<PayloadFolder> payload_;
  std::optional<RunningStandIn> standIn_;
  std::deque<ChildProcess> setups_;  // a deque: StartSetup's references stay valid
};

// The screen width the normal runs need for setup.exe's requirements (800 pixels and more).
inline constexpr int kRequiredScreenWidth = 800;

// Readable failure output: line ends and non-ASCII text as escapes, so that a CR LF against
// an LF CR or an Arabic yeh against a Persian one shows.
void PrintTo(const MessageBoxInfo& box, std::ostream* out);
void PrintTo(const SeenBox& seen, std::ostream* out);
void PrintTo(const Window& window, std::ostream* out);
std::string Escaped(std::wstring_view text);

// A text of the program's own sources (char16_t) as the system's wide text: both are UTF-16,
// so the code units carry over as they are.
inline std::wstring Wide(std::u16string_view text) { return {text.begin(), text.end()}; }

}  // namespace kelvora::e2e
