// The capture components refreshed and registered in the prefix's real system folder, with
// the sample's two COM servers, Wine's regsvr32, and its list of deletions at restart.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "capture/system_restart.h"
#include "install/capture_components.h"
#include "lib/regsvr32_registration.h"
#include "platform/win32/application_win32.h"
#include "platform/win32/dll_loader_win32.h"
#include "platform/win32/file_system_win32.h"
#include "platform/win32/scoped_handles.h"
#include "platform/win32/shell_starter_win32.h"
#include "platform/win32/shell_win32.h"
#include "platform/win32/sleeper_win32.h"
#include "platform/win32/wide_text.h"
#include "support/files.h"
#include "support/step_error.h"

namespace kelvora::capture_test {
namespace {

using platform::win32::FromWide;
using test_support::Exists;

// Where the build left the sample's components, seen from inside Wine.
constexpr wchar_t kComponentsDir[] = KELVORA_SAMPLE_COMPONENTS_DIR;

const std::vector<std::wstring> kSet = {L"WMonitorX.dll", L"WCaptureX.dll", L"WMonitor.dll",
                                        L"WCapture.dll",  L"WCustom.dll",   L"WHook.dll",
                                        L"TCCons.dll"};
// The class each sample server registers.
constexpr wchar_t kCaptureClass[] =
    L"Software\\Classes\\CLSID\\{d683268d-19a4-48d6-84b0-6151f1c4f499}";
constexpr wchar_t kMonitorClass[] =
    L"Software\\Classes\\CLSID\\{de5c3def-351f-4317-97b4-422e33f0eb02}";

std::wstring SystemFolder() {
  wchar_t folder[MAX_PATH] = {};
  GetSystemDirectoryW(folder, MAX_PATH);
  return std::wstring(folder) + L"\\";
}

bool ClassRegistered(const wchar_t* key) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
  RegCloseKey(opened);
  return true;
}

std::wstring Upper(std::wstring text) {
  CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

// The installation's view of a window that is not there: the pump is the real one, the rest
// is noted.
class RecordingView final : public install::InstallationView {
 public:
  explicit RecordingView(platform::Application& application) : application_(application) {}
  bool terminationRequested = false;
  void ShowProgressView() override {}
  void SetProgress(install::ProgressBar, int) override {}
  void Repaint() override {}
  void ProcessMessages() override { application_.ProcessMessages(); }
  platform::WindowHandle MessageOwner() const override { return application_.Handle(); }
  void ShowFinishView() override {}
  void RequestTermination() override { terminationRequested = true; }

 private:
  platform::Application& application_;
};

class RecordingBoxes final : public platform::MessageBoxes {
 public:
  std::vector<platform::MessageBoxRequest> shown;
  int Show(const platform::MessageBoxRequest& request) override {
    shown.push_back(request);
    return platform::kIdOk;
  }
};

class CaptureRefresh : public ::testing::Test {
 protected:
  void SetUp() override { RemoveTheSet(); }
  void TearDown() override {
    held_.clear();
    registration_.UnregisterServer(FromWide(system_ + L"WCaptureX.dll"));
    registration_.UnregisterServer(FromWide(system_ + L"WMonitorX.dll"));
    RemoveTheSet();
  }

  // The whole set in the system folder as an older version left it: read-only, hidden and
  // system, the two servers registered.
  void InstallOlderSet() {
    for (const std::wstring& name : kSet) {
      const std::wstring target = system_ + name;
      ASSERT_TRUE(CopyFileW((kComponentsDir + name).c_str(), target.c_str(), FALSE))
          << test_support::Utf8(name);
      ASSERT_TRUE(SetFileAttributesW(
          target.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    }
    ASSERT_TRUE(registration_.RegisterServer(FromWide(system_ + L"WCaptureX.dll")));
    ASSERT_TRUE(registration_.RegisterServer(FromWide(system_ + L"WMonitorX.dll")));
    ASSERT_TRUE(ClassRegistered(kCaptureClass));
    ASSERT_TRUE(ClassRegistered(kMonitorClass));
  }

  // A running program holds the file open without sharing its deletion.
  void Hold(const std::wstring& name) {
    held_.emplace_back(CreateFileW((system_ + name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(held_.back().Valid());
  }

  install::CaptureComponents Components(lib::Language language = lib::Language::kEnglish) {
    return install::CaptureComponents({files_, boxes_, sleeper_, registration_, view_},
                                      FromWide(system_), language);
  }

  void RemoveTheSet() {
    for (const std::wstring& name : kSet) {
      SetFileAttributesW((system_ + name).c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileW((system_ + name).c_str());
    }
  }

  std::wstring system_ = SystemFolder();
  platform::win32::Win32Application application_;
  platform::win32::Win32ShellStarter shell_;
  platform::win32::Win32DllLoader dlls_;
  platform::win32::Win32Shell folders_;
  platform::win32::Win32FileSystem files_;
  platform::win32::Win32Sleeper sleeper_;
  lib::Regsvr32Registration registration_{application_, shell_, dlls_, folders_};
  RecordingBoxes boxes_;
  RecordingView view_{application_};
  std::vector<platform::win32::UniqueFileHandle> held_;
};

TEST_F(CaptureRefresh, AnOlderSetIsUnregisteredAndDeleted) {
  InstallOlderSet();
  EXPECT_TRUE(Components().RefreshCaptureComponents());
  for (const std::wstring& name : kSet) {
    EXPECT_FALSE(Exists(system_ + name)) << test_support::Utf8(name);
  }
  EXPECT_FALSE(ClassRegistered(kCaptureClass));
  EXPECT_FALSE(ClassRegistered(kMonitorClass));
  EXPECT_TRUE(boxes_.shown.empty());
  EXPECT_FALSE(view_.terminationRequested);
}

TEST_F(CaptureRefresh, AHeldServerLeavesTheRemainingFilesToTheRestart) {
  InstallOlderSet();
  Hold(L"WCaptureX.dll");
  Hold(L"WCustom.dll");
  Hold(L"WCapture.dll");
  EXPECT_FALSE(Components(lib::Language::kPersian).RefreshCaptureComponents());

  ASSERT_EQ(boxes_.shown.size(), 1U);
  EXPECT_EQ(boxes_.shown[0],
            install::RestartFallbackMessage(application_.Handle(), lib::Language::kPersian));
  EXPECT_TRUE(view_.terminationRequested);
  // The files nobody held are gone; the three held ones wait for the restart, in the restart
  // order (WCustom.dll before WCapture.dll).
  for (const wchar_t* name : {L"WMonitorX.dll", L"WMonitor.dll", L"WHook.dll", L"TCCons.dll"}) {
    EXPECT_FALSE(Exists(system_ + name)) << test_support::Utf8(name);
  }
  std::vector<std::wstring> ours;
  for (const std::wstring& pending : PendingDeletions()) {
    for (const std::wstring& name : kSet) {
      if (pending == Upper(system_ + name)) ours.push_back(name);
    }
  }
  EXPECT_EQ(ours, (std::vector<std::wstring>{L"WCaptureX.dll", L"WCustom.dll", L"WCapture.dll"}));

  // The program that held them ends; the computer restarts and setup runs again.
  held_.clear();
  RestartWindows();
  for (const std::wstring& name : kSet) EXPECT_FALSE(Exists(system_ + name));
  boxes_.shown.clear();
  view_.terminationRequested = false;
  EXPECT_TRUE(Components().RefreshCaptureComponents());
  EXPECT_TRUE(boxes_.shown.empty());
  EXPECT_FALSE(view_.terminationRequested);
}

TEST_F(CaptureRefresh, RegistrationOfTheExtractedServers) {
  for (const wchar_t* name : {L"WCaptureX.dll", L"WMonitorX.dll"}) {
    ASSERT_TRUE(
        CopyFileW((std::wstring(kComponentsDir) + name).c_str(), (system_ + name).c_str(), FALSE));
  }
  // Wine has no msjtes40.dll: its registration is passed over and the installation goes on.
  ASSERT_FALSE(Exists(system_ + L"msjtes40.dll"));
  EXPECT_TRUE(Components().RegisterCaptureComponents());
  EXPECT_TRUE(ClassRegistered(kCaptureClass));
  EXPECT_TRUE(ClassRegistered(kMonitorClass));
  EXPECT_TRUE(boxes_.shown.empty());
  EXPECT_FALSE(view_.terminationRequested);
}

}  // namespace
}  // namespace kelvora::capture_test
