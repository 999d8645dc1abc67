/*
 * Checks how the capture DLLs in the system folder are removed and how their servers are
 * registered, by comparing one ordered list of calls with the expected list. The fakes for files,
 * message boxes, waiting, registration and the installation view append to the same journal, so a
 * step that changes places with another shows up even between different fakes. A test first puts
 * and holds files in its SystemFolder, then calls the CaptureComponents that Make builds over
 * those fakes, then reads the journal. The comparison is exact: one added or dropped call fails
 * the test.
 */
#include "install/capture_components.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "fakes/fake_installation_view.h"
#include "fakes/fake_platform.h"

namespace kelvora::install {
namespace {

namespace mb = platform::mb;
using Calls = std::vector<std::string>;

// Registration that answers as the test says, noting each call by the DLL's name.
class ScriptedRegistration : public lib::ServerRegistration {
 public:
  explicit ScriptedRegistration(fakes::Journal& journal) : journal_(journal) {}
  // Names are matched as written in the path, letter case included, and without the folder.
  // Unregistration consults the set too.
  std::set<std::string> failing;  // DLL names whose registration reports failure
  bool RegisterServer(const std::u16string& dllPath) override { return Note("register ", dllPath); }
  bool UnregisterServer(const std::u16string& dllPath) override {
    return Note("unregister ", dllPath);
  }

 private:
  // Notes the call before deciding its result, so a failing registration is in the journal as
  // well. The folder is cut off here, which is why ServersAreNamedByTheirPathInTheSystemFolder
  // checks the full paths with a recorder of its own.
  bool Note(const std::string& what, const std::u16string& dllPath) {
    const std::string name = fakes::FakeFileSystem::Narrow(lib::ExtractFileName(dllPath));
    journal_.push_back(what + name);
    return !failing.contains(name);
  }
  fakes::Journal& journal_;
};

// Returns at once and only notes the requested time, so the waits of a refresh cost the tests
// nothing.
class RecordingSleeper : public platform::Sleeper {
 public:
  explicit RecordingSleeper(fakes::Journal& journal) : journal_(journal) {}
  void Sleep(std::uint32_t milliseconds) override {
    journal_.push_back("sleep " + std::to_string(milliseconds));
  }

 private:
  fakes::Journal& journal_;
};

// Ends in a backslash, so a file name is appended directly to give the full path.
constexpr char16_t kSystem[] = u"C:\\windows\\system32\\";
// In the order in which a refresh deletes the files, the two servers first. Deletion at restart
// follows another order.
const std::vector<std::u16string> kSet = {u"WMonitorX.dll", u"WCaptureX.dll", u"WMonitor.dll",
                                          u"WCapture.dll",  u"WCustom.dll",   u"WHook.dll",
                                          u"TCCons.dll"};

// A system folder with whichever capture components the test puts there.
class SystemFolder {
 public:
  // Stands first because members are initialised in declaration order and destroyed in reverse:
  // the fakes below are handed this list and must not outlive it.
  fakes::Journal journal;
  fakes::FakeFileSystem files{journal};
  fakes::FakeMessageBoxes boxes{journal};
  RecordingSleeper sleeper{journal};
  ScriptedRegistration registration{journal};
  fakes::FakeInstallationView view{journal};

  CaptureComponents Make(lib::Language language = lib::Language::kEnglish) {
    return CaptureComponents({files, boxes, sleeper, registration, view}, kSystem, language);
  }
  void Put(const std::u16string& name) {
    files.Add(kSystem + name);
    // Old copies often come read-only, hidden and system.
    files.attributes[lib::AsciiUpper(kSystem + name)] = platform::file_attributes::kReadOnly |
                                                        platform::file_attributes::kHidden |
                                                        platform::file_attributes::kSystem;
  }
  // A held file outlasts its deletion in the refresh. Holding does not create the file; it has to
  // be Put as well.
  void Hold(const std::u16string& name) { files.held.insert(lib::AsciiUpper(kSystem + name)); }
  bool Has(const std::u16string& name) const {
    return files.files.contains(lib::AsciiUpper(kSystem + name));
  }
};

// Inheriting SystemFolder gives a test Put, Hold and journal directly, new for each test. Tests
// that loop over a table create a separate SystemFolder per row instead, so that no files or calls
// carry over.
class CaptureComponentsTest : public ::testing::Test, public SystemFolder {};

// The unregistrations, the first wait, each file's attributes and deletion, the pump and the
// second wait: what a refresh does whenever a server is found.
Calls FullRefresh() {
  Calls calls = {"unregister WMonitorX.dll", "pump", "unregister WCaptureX.dll", "pump",
                 "sleep 1000"};
  // All seven names are tried whether or not the file exists: the case with only WMonitorX.dll
  // expects the same fourteen entries as the whole set.
  for (const char* name : {"WMonitorX.dll", "WCaptureX.dll", "WMonitor.dll", "WCapture.dll",
                           "WCustom.dll", "WHook.dll", "TCCons.dll"}) {
    // The attributes are replaced before the deletion because Windows refuses to delete a
    // read-only file.
    calls.push_back(std::string("attributes ") + name + " 32");
    calls.push_back(std::string("delete ") + name);
  }
  calls.insert(calls.end(), {"pump", "sleep 1000"});
  return calls;
}

Calls Join(std::initializer_list<Calls> parts) {
  Calls all;
  for (const Calls& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST_F(CaptureComponentsTest, RefreshWhenTheInstallationMayGoOn) {
  // WMonitorX.dll is looked for only when WCaptureX.dll is absent. With the whole set present the
  // first check is therefore a single entry, while the check after both servers are deleted is
  // these two.
  const Calls firstTest = {"exists WCaptureX.dll", "exists WMonitorX.dll"};
  const struct {
    const char* name;
    std::vector<std::u16string> present;
    std::vector<std::u16string> held;
    Calls calls;
    std::vector<std::u16string> left;
  } cases[] = {
      {"nothing there", {}, {}, firstTest, {}},
      {"other files without a server: nothing touched",
       {u"WHook.dll", u"TCCons.dll"},
       {},
       firstTest,
       {u"WHook.dll", u"TCCons.dll"}},
      {"only WMonitorX.dll: the whole refresh",
       {u"WMonitorX.dll"},
       {},
       Join({firstTest, FullRefresh(), firstTest}),
       {}},
      {"the whole set, read-only, hidden and system",
       kSet,
       {},
       Join({{"exists WCaptureX.dll"}, FullRefresh(), firstTest}),
       {}},
      {"both servers deleted but WHook.dll held: goes on",
       kSet,
       {u"WHook.dll"},
       Join({{"exists WCaptureX.dll"}, FullRefresh(), firstTest}),
       {u"WHook.dll"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SystemFolder t;
    for (const auto& name : c.present) t.Put(name);
    for (const auto& name : c.held) t.Hold(name);
    EXPECT_TRUE(t.Make().RefreshCaptureComponents());
    EXPECT_EQ(t.journal, c.calls);
    // Goes through the whole set, so a file deleted by mistake fails as well as one left by
    // mistake.
    for (const auto& name : kSet) {
      const bool expected = std::find(c.left.begin(), c.left.end(), name) != c.left.end();
      EXPECT_EQ(t.Has(name), expected) << fakes::FakeFileSystem::Narrow(name);
    }
    EXPECT_FALSE(t.view.terminationRequested);
  }
}

// WCaptureX.dll is the one that turns the result to false, since a held WHook.dll alone still lets
// the installation go on. WCustom.dll and WCapture.dll are held to show the restart order, which
// swaps them compared with the refresh.
TEST_F(CaptureComponentsTest, AServerThatSurvivesLeavesTheRestForTheRestart) {
  for (const auto& name : kSet) Put(name);
  Hold(u"WCaptureX.dll");
  Hold(u"WCustom.dll");
  Hold(u"WCapture.dll");
  EXPECT_FALSE(Make().RefreshCaptureComponents());
  const Calls secondTest = {"exists WCaptureX.dll"};
  // The box, the servers unregistered again, then every file still there in the restart
  // order (WCustom before WCapture), and the end requested; nothing after it.
  EXPECT_EQ(
      journal,
      Join({{"exists WCaptureX.dll"},
            FullRefresh(),
            secondTest,
            {"box Info", "unregister WMonitorX.dll", "pump", "unregister WCaptureX.dll", "pump"},
            {"exists WMonitorX.dll", "exists WCaptureX.dll", "at restart WCaptureX.dll",
             "exists WMonitor.dll", "exists WCustom.dll", "at restart WCustom.dll",
             "exists WCapture.dll", "at restart WCapture.dll", "exists WHook.dll",
             "exists TCCons.dll"},
            {"terminate"}}));
  ASSERT_EQ(boxes.shown.size(), 1U);
  EXPECT_EQ(boxes.shown[0].owner, fakes::FakeInstallationView::kOwner);
}

// Texts are compared in full, line breaks included, and the owner 7 is an arbitrary value that
// must come back unchanged.
TEST(CaptureComponentMessages, RestartFallbackInBothLanguages) {
  const platform::MessageBoxRequest english = RestartFallbackMessage(7, lib::Language::kEnglish);
  EXPECT_EQ(english.text,
            u"Because you have another version(s) of kelvora dictionary installed, Some files need "
            u"to be intialized.\r\nIf this is not the first time you see this message, then please "
            u"restart your computer and\r\nrun Setup again.");
  EXPECT_EQ(english.caption, u"Info");
  EXPECT_EQ(english.flags, mb::kOk | mb::kIconInformation);
  EXPECT_EQ(english.languageId, std::optional<std::uint16_t>(1033));
  EXPECT_EQ(english.owner, 7U);

  // The text is spelled with the Arabic letters yeh U+064A and kaf U+0643, not the similar Persian
  // U+06CC and U+06A9. Typing it anew with the Persian letters would fail the comparison.
  const platform::MessageBoxRequest persian = RestartFallbackMessage(7, lib::Language::kPersian);
  EXPECT_EQ(
      persian.text,
      u"\u0686\u0648\u0646 \u0634\u0645\u0627 \u0627\u0632 \u0646\u0633\u062E\u0647 "
      u"\u062F\u064A\u06AF\u0631\u064A \u0627\u0632 \u0641\u0631\u0647\u0646\u06AF "
      u"\u0644\u063A\u062A \u0647\u0648\u0634\u0645\u0646\u062F Kelvora "
      u"\u0627\u0633\u062A\u0641\u0627\u062F\u0647 \u0645\u064A\u0643\u0646\u064A\u062F\u060C "
      u"\u0628\u0639\u0636\u064A \u0627\u0632 \u0641\u0627\u064A\u0644\u0647\u0627 "
      u"\u0628\u0627\u064A\u062F \u062F\u0648\u0628\u0627\u0631\u0647 \u0627\u062C\u0631\u0627 "
      u"\u0634\u0648\u0646\u062F.\r\n"
      u"\u0627\u06AF\u0631 \u0627\u064A\u0646 \u0628\u0627\u0631 \u0627\u0648\u0644\u064A "
      u"\u0627\u0633\u062A \u0643\u0647 \u0627\u064A\u0646 \u067E\u064A\u063A\u0627\u0645 "
      u"\u0631\u0627 \u0645\u064A\u0628\u064A\u0646\u064A\u062F\u060C "
      u"\u0643\u0627\u0645\u067E\u064A\u0648\u062A\u0631 \u0631\u0627 "
      u"\u0645\u062C\u062F\u062F\u0627\u064B \u0631\u0627\u0647 "
      u"\u0627\u0646\u062F\u0627\u0632\u064A "
      u"\u0643\u0646\u064A\u062F \u0648\r\n"
      u"\u0628\u0631\u0646\u0627\u0645\u0647 \u0646\u0635\u0628 \u0631\u0627 "
      u"\u062F\u0648\u0628\u0627\u0631\u0647 \u0627\u062C\u0631\u0627 \u0643\u0646\u064A\u062F.");
  EXPECT_EQ(persian.caption, u"Info");
  // Right-aligned, but without the right-to-left reading of the other Persian boxes.
  EXPECT_EQ(persian.flags, mb::kOk | mb::kIconInformation | mb::kRight);
  EXPECT_EQ(persian.languageId, std::optional<std::uint16_t>(41));
}

TEST_F(CaptureComponentsTest, RegistrationOfTheTwoServersThenTheSystemLibrary) {
  const struct {
    const char* name;
    std::set<std::string> failing;
    bool result;
    Calls calls;
  } cases[] = {
      {"all registered",
       {},
       true,
       {"register WCaptureX.dll", "register WMonitorX.dll", "register msjtes40.dll"}},
      {"msjtes40.dll fails or is missing: goes on",
       {"msjtes40.dll"},
       true,
       {"register WCaptureX.dll", "register WMonitorX.dll", "register msjtes40.dll"}},
      {"WCaptureX.dll fails: WMonitorX.dll not tried",
       {"WCaptureX.dll"},
       false,
       {"register WCaptureX.dll", "box Error", "terminate"}},
      {"WMonitorX.dll fails",
       {"WMonitorX.dll"},
       false,
       {"register WCaptureX.dll", "register WMonitorX.dll", "box Error", "terminate"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SystemFolder t;
    t.registration.failing = c.failing;
    // With Persian passed, the English text expected below shows that the language has no effect
    // on this box.
    EXPECT_EQ(t.Make(lib::Language::kPersian).RegisterCaptureComponents(), c.result);
    EXPECT_EQ(t.journal, c.calls);
    if (!c.result) {
      // English in both languages, shown through the plain call.
      ASSERT_EQ(t.boxes.shown.size(), 1U);
      EXPECT_EQ(t.boxes.shown[0],
                (platform::MessageBoxRequest{
                    .owner = fakes::FakeInstallationView::kOwner,
                    .text = u"Can NOT register the server.\r\n\r\nTerminating application...",
                    .caption = u"Error",
                    .flags = mb::kOk | mb::kIconError,
                    .languageId = std::nullopt}));
    }
  }
}

TEST_F(CaptureComponentsTest, ServersAreNamedByTheirPathInTheSystemFolder) {
  class PathRecorder : public lib::ServerRegistration {
   public:
    std::vector<std::u16string> paths;
    bool RegisterServer(const std::u16string& dllPath) override {
      paths.push_back(dllPath);
      return true;
    }
    bool UnregisterServer(const std::u16string& dllPath) override {
      paths.push_back(dllPath);
      return true;
    }
  } recorder;
  // Without a server in the folder the refresh would stop after its two checks and unregister
  // nothing.
  Put(u"WCaptureX.dll");
  CaptureComponents components({files, boxes, sleeper, recorder, view}, kSystem,
                               lib::Language::kEnglish);
  components.RefreshCaptureComponents();
  components.RegisterCaptureComponents();
  // Two unregistrations, then three registrations. WCaptureX.dll is not held, so the refresh
  // deletes it and does not unregister the servers a second time for the restart.
  EXPECT_EQ(recorder.paths, (std::vector<std::u16string>{
                                u"C:\\windows\\system32\\WMonitorX.dll",
                                u"C:\\windows\\system32\\WCaptureX.dll",
                                u"C:\\windows\\system32\\WCaptureX.dll",
                                u"C:\\windows\\system32\\WMonitorX.dll",
                                u"C:\\windows\\system32\\msjtes40.dll",
                            }));
}

}  // namespace
}  // namespace kelvora::install
