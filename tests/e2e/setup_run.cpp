#include "setup_run.h"

#include <algorithm>
#include <cstdio>

#include "setup_windows.h"

namespace kelvora::e2e {
namespace {

// Deadlines that only a hung program reaches: a run under Wine takes a second or two.
constexpr Duration kRunDeadline{30'000};
constexpr Duration kStandInListedDeadline{10'000};
constexpr Duration kPaintDeadline{2'000};
// The stand-in ends by itself after this many seconds, should the test be killed.
constexpr wchar_t kStandInLifetimeSeconds[] = L"120";

std::wstring CurrentTestName() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name =
      info == nullptr ? "e2e" : std::string(info->test_suite_name()) + "." + info->name();
  return std::wstring(name.begin(), name.end());
}

SeenBox ReadAndAnswer(const Window& box, int number) {
  SeenBox seen;
  // The screenshot and the icon need the box painted; a box that never settles is still
  // read and answered.
  WaitForSteadyPicture(box.ScreenRect(), kPaintDeadline);
  seen.box = ReadMessageBox(box);
  seen.showsErrorIcon = ShowsStandardIcon(box, IDI_ERROR);
  seen.screenshot = SaveScreenshot(CurrentTestName() + L"-box" + std::to_wstring(number));
  PressDialogButton(box, IDOK);
  return seen;
}

// Once per test program, before the first run of setup.exe.
class WineSettings : public ::testing::Environment {
 public:
  void SetUp() override { SetWineUnmanagedWindows(L"setup.exe"); }
};
[[maybe_unused]] ::testing::Environment* const kWineSettings =
    ::testing::AddGlobalTestEnvironment(new WineSettings);

}  // namespace

RunningStandIn::RunningStandIn(const std::wstring& name)
    : name_(name), folder_(L"kelvora-standin"), process_([&] {
        CopyFromProgramFolder(L"idle_process.exe", folder_ / name);
        return ChildProcess(folder_ / name, {kStandInLifetimeSeconds}, folder_.Path());
      }()) {
  // Setup looks once: the stand-in must be in the list before setup starts.
  if (!WaitUntil([&] { return Listed(); }, kStandInListedDeadline)) {
    throw DriverError("the stand-in " + Utf8(name) + " never showed in the process list", 0);
  }
}

bool RunningStandIn::Listed() const { return IsProcessListed(name_); }

void SetupTest::TearDown() {
  for (ChildProcess& setup : setups_) setup.Terminate();
  setups_.clear();
  standIn_.reset();
  payload_.reset();
}

void SetupTest::LayOutPayload(const PayloadOptions& options) { payload_.emplace(options); }

void SetupTest::StartStandIn(const std::wstring& name) { standIn_.emplace(name); }

ChildProcess& SetupTest::StartSetup(const std::vector<std::wstring>& arguments) {
  if (!payload_) LayOutPayload();
  return setups_.emplace_back(ChildProcess(payload_->SetupExe(), arguments, payload_->Folder()));
}

SetupRun SetupTest::RunSetup() {
  ChildProcess& setup = StartSetup();
  SetupRun run;
  std::vector<HWND> answered;
  // Boxes are looked for until the program has ended: one answered box must not hide a
  // second one that follows it.
  WaitUntil(
      [&] {
        for (const Window& box : ShownDialogs(setup.Id())) {
          if (std::find(answered.begin(), answered.end(), box.Handle()) != answered.end()) continue;
          answered.push_back(box.Handle());
          run.boxes.push_back(ReadAndAnswer(box, static_cast<int>(run.boxes.size()) + 1));
        }
        if (!run.reachedLanguageDialog) {
          if (const std::optional<Window> dialog = FindLanguageDialog(setup.Id())) {
            run.reachedLanguageDialog = true;
            PressDialogButton(*dialog, language_dialog::kLangExitBtn);
          }
        }
        return !setup.IsRunning();
      },
      kRunDeadline);
  run.exitCode = setup.WaitForExit(Duration{0});
  setup.Terminate();
  return run;
}

std::string Escaped(std::wstring_view text) {
  std::string out;
  for (const wchar_t c : text) {
    if (c == L'\r') {
      out += "\\r";
    } else if (c == L'\n') {
      out += "\\n";
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char code[8];
      std::snprintf(code, sizeof(code), "\\u%04X", static_cast<unsigned>(c));
      out += code;
    }
  }
  return out;
}

void PrintTo(const MessageBoxInfo& box, std::ostream* out) {
  *out << "{caption \"" << Escaped(box.caption) << "\", text \"" << Escaped(box.text)
       << "\", buttons [";
  for (std::size_t i = 0; i < box.buttons.size(); ++i) *out << (i ? ", " : "") << box.buttons[i];
  *out << "], icon " << (box.hasIcon ? "yes" : "no")
       << (box.rightToLeft ? ", right to left}" : ", left to right}");
}

void PrintTo(const SeenBox& seen, std::ostream* out) {
  PrintTo(seen.box, out);
  *out << (seen.showsErrorIcon ? " with the error icon" : " without the error icon")
       << ", screenshot " << Utf8(seen.screenshot.wstring());
}

void PrintTo(const Window& window, std::ostream* out) {
  if (!window.Exists()) {
    *out << "{no window}";
    return;
  }
  *out << "{" << Utf8(window.ClassName()) << " id " << GetDlgCtrlID(window.Handle()) << " \""
       << Escaped(window.Text()) << "\"}";
}

}  // namespace kelvora::e2e
