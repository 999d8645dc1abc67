// The shell's folder dialog as the wizard opens it: found on the screen while it is open,
// its placement and what it does to the program's windows read there, then answered.
#include <windows.h>
// After <windows.h>, which they need.
#include <commctrl.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/win32/com_apartment.h"
#include "platform/win32/folder_dialog_win32.h"
#include "platform/win32/scoped_handles.h"
#include "support/folders.h"
#include "support/wait_limit.h"

namespace kelvora::platform::win32 {
namespace {

constexpr std::uint32_t kWizardFlags =
    bif::kReturnOnlyFileSystemFolders | bif::kNewDialogStyle | bif::kNoNewFolderButton;

std::wstring TextOf(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, static_cast<int>(std::size(text)));
  return text;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, static_cast<int>(std::size(name)));
  return name;
}

struct ChildSearch {
  std::wstring text;
  bool found = false;
};

BOOL CALLBACK MatchChildText(HWND child, LPARAM param) {
  auto* search = reinterpret_cast<ChildSearch*>(param);
  if (!IsWindowVisible(child) || TextOf(child).find(search->text) == std::wstring::npos) {
    return TRUE;
  }
  search->found = true;
  return FALSE;
}

bool HasVisibleChildWithText(HWND window, const std::wstring& text) {
  ChildSearch search{text};
  EnumChildWindows(window, MatchChildText, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// What the timer sees of the open dialog, and how it answers it.
struct Watch {
  std::wstring title;
  std::wstring selectPath;  // empty: Cancel is pressed; else this folder is selected, then OK
  HWND other = nullptr;     // another window of the program
  bool seen = false;
  RECT rect = {};
  RECT ownersWorkArea = {};
  bool ownerEnabled = true;
  bool otherEnabled = true;
  UINT errorMode = 0;
  bool newFolderButton = false;
  bool answered = false;  // Cancel or OK pressed
  int ticks = 0;
};
Watch* watch = nullptr;

constexpr UINT kTickMs = 50;
constexpr int kTickLimit = static_cast<int>(test_support::kWaitLimitMs / kTickMs);

struct DialogSearch {
  const std::wstring* title;  // null: any dialog
  HWND found = nullptr;
};

BOOL CALLBACK MatchDialog(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<DialogSearch*>(param);
  if (!IsWindowVisible(window) || ClassOf(window) != L"#32770") return TRUE;
  if (search->title != nullptr && !HasVisibleChildWithText(window, *search->title)) return TRUE;
  search->found = window;
  return FALSE;
}

HWND FindDialog(const std::wstring* title) {
  DialogSearch search{title};
  EnumThreadWindows(GetCurrentThreadId(), MatchDialog, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Runs inside the dialog's own modal loop, which dispatches the thread's timer messages.
// The text of the folder the dialog's tree has selected.
std::wstring SelectedFolderName(HWND dialog) {
  const HWND tree = FindWindowExW(dialog, nullptr, WC_TREEVIEWW, nullptr);
  if (tree == nullptr) return {};
  const auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
  if (item == nullptr) return {};
  wchar_t text[MAX_PATH] = {};
  TVITEMW data = {};
  data.mask = TVIF_TEXT;
  data.hItem = item;
  data.pszText = text;
  data.cchTextMax = MAX_PATH;
  SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data));
  return text;
}

// Selects the watched folder and presses OK once the tree shows it selected; the dialog may
// still be filling its tree (under Wine it looks at every drive), so a selection asked for
// too early is asked for again at the next tick.
void SelectThenOk(HWND dialog) {
  SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE,
               reinterpret_cast<LPARAM>(watch->selectPath.c_str()));
  const std::wstring name = watch->selectPath.substr(watch->selectPath.find_last_of(L'\\') + 1);
  if (SelectedFolderName(dialog) != name && ++watch->ticks <= kTickLimit) return;
  watch->answered = true;
  PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
}

void CALLBACK OnTick(HWND, UINT, UINT_PTR, DWORD) {
  if (watch == nullptr || watch->answered) return;
  if (watch->seen) {
    if (const HWND dialog = FindDialog(&watch->title)) SelectThenOk(dialog);
    return;
  }
  const HWND dialog = FindDialog(&watch->title);
  if (dialog == nullptr) {
    // A dialog that never shows the title must not hang the test run.
    if (++watch->ticks > kTickLimit) {
      if (const HWND any = FindDialog(nullptr)) PostMessageW(any, WM_COMMAND, IDCANCEL, 0);
    }
    return;
  }
  watch->seen = true;
  GetWindowRect(dialog, &watch->rect);
  const HWND owner = GetWindow(dialog, GW_OWNER);
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor);
  watch->ownersWorkArea = monitor.rcWork;
  watch->ownerEnabled = IsWindowEnabled(owner) != FALSE;
  watch->otherEnabled = IsWindowEnabled(watch->other) != FALSE;
  watch->errorMode = GetErrorMode();
  watch->newFolderButton = HasVisibleChildWithText(dialog, L"New Folder");
  if (watch->selectPath.empty()) {
    watch->answered = true;
    PostMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    return;
  }
  watch->ticks = 0;
  SelectThenOk(dialog);
}

// A plain top-level window standing for a window of the program.
UniqueWindow TopLevelWindow(const wchar_t* title, int left, int top) {
  return UniqueWindow(CreateWindowExW(0, L"STATIC", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, left,
                                      top, 320, 240, nullptr, nullptr, nullptr, nullptr));
}

// The windows are shared by the tests: under Wine without a window manager, taking a shown
// top-level window off the screen waits for a manager that never answers. The owner sits in
// a corner, so that a dialog placed beside it is not in the middle of the screen.
HWND Owner() {
  static const UniqueWindow owner = TopLevelWindow(L"Owner", 0, 0);
  return owner.Get();
}

HWND Other() {
  static const UniqueWindow other = TopLevelWindow(L"Other", 400, 300);
  return other.Get();
}

class FolderDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Owner() != nullptr && Other() != nullptr);
    ASSERT_TRUE(com_.Initialized());
    previousErrorMode_ = SetErrorMode(SEM_NOOPENFILEERRORBOX);
  }
  void TearDown() override {
    SetErrorMode(previousErrorMode_);
    watch = nullptr;
  }

  // Opens the dialog as the wizard does, while the timer watches and answers it.
  std::optional<std::u16string> Open(Watch& seen, std::uint32_t flags = kWizardFlags) {
    seen.other = Other();
    watch = &seen;
    const UINT_PTR timer = SetTimer(nullptr, 0, kTickMs, OnTick);
    FolderDialogRequest request;
    request.owner = FromHwnd(Owner());
    request.title = std::u16string(seen.title.begin(), seen.title.end());
    request.flags = flags;
    auto chosen = Win32FolderDialog().ChooseFolder(request);
    KillTimer(nullptr, timer);
    watch = nullptr;
    return chosen;
  }

 private:
  ComApartment com_;
  UINT previousErrorMode_ = 0;
};

TEST_F(FolderDialogTest, WhileOpenItIsCentredAndModalAndCancelGivesNothing) {
  Watch seen;
  seen.title = L"Select Folder";
  EXPECT_EQ(Open(seen), std::nullopt);

  ASSERT_TRUE(seen.seen) << "no dialog showed the title";
  const RECT& work = seen.ownersWorkArea;
  const int expectedLeft = (work.left + work.right - (seen.rect.right - seen.rect.left)) / 2;
  const int expectedTop = (work.top + work.bottom - (seen.rect.bottom - seen.rect.top)) / 2;
  EXPECT_LE(std::abs(seen.rect.left - expectedLeft), 3) << "left " << seen.rect.left;
  EXPECT_LE(std::abs(seen.rect.top - expectedTop), 3) << "top " << seen.rect.top;
  EXPECT_FALSE(seen.ownerEnabled);
  EXPECT_FALSE(seen.otherEnabled);
  EXPECT_EQ(seen.errorMode, static_cast<UINT>(SEM_NOOPENFILEERRORBOX | SEM_FAILCRITICALERRORS));
  EXPECT_FALSE(seen.newFolderButton);

  EXPECT_TRUE(IsWindowEnabled(Owner()));
  EXPECT_TRUE(IsWindowEnabled(Other()));
  EXPECT_EQ(GetErrorMode(), static_cast<UINT>(SEM_NOOPENFILEERRORBOX));
}

TEST_F(FolderDialogTest, TheFlagsReachTheDialog) {
  Watch seen;
  seen.title = L"Folder with a new-folder button";
  EXPECT_EQ(Open(seen, bif::kReturnOnlyFileSystemFolders | bif::kNewDialogStyle), std::nullopt);
  ASSERT_TRUE(seen.seen);
  EXPECT_TRUE(seen.newFolderButton);
}

TEST_F(FolderDialogTest, OkGivesTheSelectedFolder) {
  test_support::TempFolder temp;
  std::wstring folder = temp / L"\u067E\u0648\u0634\u0647 \u0646\u0635\u0628";
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  wchar_t longPath[MAX_PATH + 1] = {};
  ASSERT_NE(GetLongPathNameW(folder.c_str(), longPath, MAX_PATH + 1), 0U);
  folder = longPath;

  Watch seen;
  seen.title = L"Select Folder";
  seen.selectPath = folder;
  const std::optional<std::u16string> chosen = Open(seen);
  ASSERT_TRUE(seen.seen);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(std::wstring(chosen->begin(), chosen->end()), folder);
}

}  // namespace
}  // namespace kelvora::platform::win32
