// setup.exe with an unrar.dll beside it that cannot serve: an empty file, of the other machine
// type (i386), without the archive library's functions, of an older interface, with an entry
// point that reports failure or faults, or removed while the wizard is open (a missing one at
// start is one of the start-up checks). The start-up checks pass, since the file is there; the
// installation is started as a user starts it, and the first archive it extracts, the
// sample's real "CompMod.pak", shows "Invalid archive file. (Comp)". Then setup ends with exit
// code 0 and nothing is written outside the installation folder: no file on drive C: but the
// folder itself, no product record in the registry, no copy of setup left running.
//
// The same payload with the real unrar.dll extracts "CompMod.pak" into the system folder and
// stops at the next archive, a stand-in: the box of the hostile cases comes from the library.
//
// Every scenario on a Wine prefix of its own (run_on_fresh_prefixes.sh): the installation
// makes its folder in the prefix's Program Files.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "install/uninstall_entry.h"
#include "installation_walk.h"
#include "payload_folder.h"
#include "setup_run.h"
#include "setup_windows.h"
#include "system_state.h"

namespace kelvora::e2e {
namespace {

namespace wz = wizard;
using test_support::Exists;
using test_support::PathKind;
using test_support::ReadBytes;

constexpr char kFreshPrefixNeeded[] =
    "every scenario needs a prefix of its own without the product: run the program through "
    "tests/e2e/run_on_fresh_prefixes.sh (ctest -R e2e_hostile_library)";
// The product's name in the payload's Setup.ini (kUsableSetupIni).
constexpr wchar_t kUninstallKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kelvora Dictionary";
const std::wstring kMakerKey = Wide(install::kMakerKeyPath);

std::wstring Upper(std::wstring text) {
  CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

// What a file-system entry is: a folder, or a file with its size and time of last change.
struct Entry {
  bool folder = false;
  ULONGLONG size = 0;
  ULONGLONG written = 0;
  bool operator==(const Entry&) const = default;
};
// Every entry below a folder, by its upper-cased full path. A folder's own time changes with
// what it holds, so only its being there counts.
using Snapshot = std::map<std::wstring, Entry>;

void AddEntries(const std::wstring& folder, Snapshot& snapshot) {
  WIN32_FIND_DATAW found = {};
  const HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::wstring path = folder + name;
    const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    Entry entry{.folder = isFolder};
    if (!isFolder) {
      entry.size = (static_cast<ULONGLONG>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
      entry.written = (static_cast<ULONGLONG>(found.ftLastWriteTime.dwHighDateTime) << 32) |
                      found.ftLastWriteTime.dwLowDateTime;
    }
    snapshot[Upper(path)] = entry;
    // Links to elsewhere are not followed: what they lead to is not the drive's own.
    if (isFolder && (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
      AddEntries(path + L"\\", snapshot);
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

Snapshot DriveSnapshot() {
  Snapshot snapshot;
  AddEntries(L"C:\\", snapshot);
  return snapshot;
}

// The paths that came, went or changed between the two snapshots.
std::vector<std::wstring> Changes(const Snapshot& before, const Snapshot& after) {
  std::vector<std::wstring> changed;
  for (const auto& [path, entry] : after) {
    const auto it = before.find(path);
    if (it == before.end() || !(it->second == entry)) changed.push_back(path);
  }
  for (const auto& [path, entry] : before) {
    if (!after.contains(path)) changed.push_back(path + L" (gone)");
  }
  return changed;
}

// How setup.exe meets its unrar.dll.
struct HostileCase {
  const char* name;
  // Put in the payload as unrar.dll: this library from beside the test program, or else these
  // bytes, or else the real library.
  const wchar_t* library;
  std::optional<std::string_view> bytes = {};
  bool removedWhileWizardOpen = false;
  const wchar_t* tag = L"(Comp)";  // of the archive refused
};

bool IsTheRealLibrary(const HostileCase& c) {
  return c.library == nullptr && !c.bytes && !c.removedWhileWizardOpen;
}

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

class HostileLibrary : public ::testing::TestWithParam<HostileCase> {
 protected:
  void SetUp() override {
    ASSERT_GE(GetSystemMetrics(SM_CXSCREEN), kRequiredScreenWidth)
        << "run with a screen of 800 pixels or wider: the start-up checks need it";
    ASSERT_FALSE(MachineKeyExists(kUninstallKey)) << kFreshPrefixNeeded;
    ASSERT_FALSE(MachineKeyExists(kMakerKey)) << kFreshPrefixNeeded;
  }

  void TearDown() override {
    if (setup_) setup_->Terminate();
  }

  std::wstring PayloadLibrary() const { return payload_.Folder() + L"unrar.dll"; }

  PayloadFolder payload_;
  std::optional<ChildProcess> setup_;
};

TEST_P(HostileLibrary, EndsWithTheInvalidArchiveBoxWritingNothingElsewhere) {
  const HostileCase& c = GetParam();
  ASSERT_TRUE(DeleteFileW((payload_.Folder() + L"CompMod.pak").c_str()));
  ASSERT_TRUE(CopyFileW(KELVORA_PAYLOAD_DIR L"CompMod.pak",
                        (payload_.Folder() + L"CompMod.pak").c_str(), TRUE))
      << "the sample's payload has no CompMod.pak";
  if (c.library != nullptr) {
    ASSERT_TRUE(DeleteFileW(PayloadLibrary().c_str()));
    CopyFromProgramFolder(c.library, PayloadLibrary());
  } else if (c.bytes) {
    WriteBytes(PayloadLibrary(), *c.bytes);
  }
  const std::optional<std::string> library = ReadBytes(PayloadLibrary());
  ASSERT_TRUE(library);

  Snapshot before = DriveSnapshot();
  ASSERT_TRUE(before.contains(Upper(PayloadLibrary())))
      << "the drive's snapshot misses the payload";
  setup_.emplace(payload_.SetupExe(), std::vector<std::wstring>{}, payload_.Folder());
  const Window wizard = OpenWizard(*setup_, Language::kEnglish);
  const std::optional<Window> welcomeBox = NextFromWelcome(*setup_, wizard);
  ASSERT_FALSE(welcomeBox) << "a box on the welcome page: "
                           << ::testing::PrintToString(ReadMessageBox(*welcomeBox));
  AcceptLicence(wizard);
  std::wstring installDir = ControlOf(wizard, wz::kSetupPath).SentText();
  ASSERT_FALSE(installDir.empty());
  if (installDir.back() != L'\\') installDir.push_back(L'\\');
  ASSERT_FALSE(Exists(installDir)) << kFreshPrefixNeeded;
  if (c.removedWhileWizardOpen) {
    ASSERT_TRUE(DeleteFileW(PayloadLibrary().c_str()));
    before.erase(Upper(PayloadLibrary()));
  }

  const InstallationRun run = RunInstallation(*setup_, wizard);
  ASSERT_EQ(run.end, InstallationEnd::kMessageBox)
      << "the installation ended with " << NameOf(run.end);
  WaitForSteadyPicture(run.box->ScreenRect(), Duration{2'000});
  EXPECT_EQ(ReadMessageBox(*run.box),
            (MessageBoxInfo{.caption = L"Error",
                            .text = std::wstring(L"Invalid archive file. ") + c.tag,
                            .buttons = {IDOK},
                            .hasIcon = true,
                            .rightToLeft = false}));
  EXPECT_TRUE(ShowsStandardIcon(*run.box, IDI_ERROR));
  SaveScreenshot(L"hostile-library-" + std::wstring(c.name, c.name + std::strlen(c.name)));
  PressDialogButton(*run.box, IDOK);
  EXPECT_EQ(setup_->WaitForExit(kStepDeadline), std::optional<DWORD>(0));
  EXPECT_FALSE(IsProcessListed(L"setup.exe")) << "a copy of setup is left running";

  // The installation folder is made, and stays empty; nothing else on the drive changed,
  // the payload included. The real library has put the capture components into the system
  // folder and the two copies into the installation folder by then.
  EXPECT_TRUE(Exists(installDir, PathKind::kFolder));
  const FolderContents made = ContentsOf(installDir);
  if (IsTheRealLibrary(c)) {
    EXPECT_EQ(made.files, (std::set<std::wstring>{L"Setup.ini", L"unrar.dll"}));
  } else {
    EXPECT_TRUE(made.files.empty() && made.folders.empty())
        << "the installation folder holds files";
  }
  const std::wstring madeFolder = Upper(installDir.substr(0, installDir.size() - 1));
  const std::wstring systemFolder = Upper(SystemFolder());
  int changedInSystemFolder = 0;
  for (const std::wstring& path : Changes(before, DriveSnapshot())) {
    if (path == madeFolder || path.starts_with(Upper(installDir))) continue;
    if (IsTheRealLibrary(c) && path.starts_with(systemFolder)) {
      ++changedInSystemFolder;
      continue;
    }
    ADD_FAILURE() << "changed outside the installation folder: " << Utf8(path);
  }
  if (IsTheRealLibrary(c)) {
    EXPECT_GT(changedInSystemFolder, 0) << "CompMod.pak was not extracted";
  }
  if (!c.removedWhileWizardOpen) {
    EXPECT_EQ(ReadBytes(PayloadLibrary()), library);
  }
  EXPECT_FALSE(MachineKeyExists(kUninstallKey));
  EXPECT_FALSE(MachineKeyExists(kMakerKey));
}

INSTANTIATE_TEST_SUITE_P(
    UnrarLibrary, HostileLibrary,
    ::testing::Values(HostileCase{"i386", L"hostile_unrar_i386.dll"},
                      HostileCase{"without_its_functions", L"hostile_unrar_plain.dll"},
                      HostileCase{"older_interface", L"hostile_unrar_older.dll"},
                      HostileCase{"entry_point_reports_failure", L"hostile_unrar_refusing.dll"},
                      HostileCase{"entry_point_faults", L"hostile_unrar_faulting.dll"},
                      HostileCase{"an_empty_file", nullptr, ""},
                      HostileCase{"removed_while_the_wizard_is_open", nullptr, {}, true},
                      HostileCase{"the_real_one", nullptr, {}, false, L"(Core)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvora::e2e
