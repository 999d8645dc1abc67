// The sample product's payload, as the build makes it, extracted through the installation's
// own way: the RAR component with the wizard's three events, the product's password setting,
// the two progress bars of a real window, and the installed-files list written as FList.txt.
#include <windows.h>
// After <windows.h>, which it needs.
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "build_settings.h"
#include "install/files_list_file.h"
#include "install/installed_files.h"
#include "install/payload_extraction.h"
#include "platform/utf.h"
#include "platform/win32/application_win32.h"
#include "platform/win32/clock_win32.h"
#include "platform/win32/collation_win32.h"
#include "platform/win32/rar_archive_win32.h"
#include "platform/win32/scoped_handles.h"
#include "platform/win32/text_files_win32.h"
#include "platform/win32/wide_text.h"
#include "support/files.h"
#include "support/folders.h"
#include "wizard/installation_view.h"
#include "wizard/main_form_layout.h"

namespace kelvora::install {
namespace {

using platform::win32::FromWide;
using platform::win32::Wide;

// Where the build left the payload and the sample's sources, seen from inside Wine.
constexpr char16_t kPayloadDir[] = KELVORA_PAYLOAD_DIR;
// Names are appended to this folder and to the payload folder with no separator between, so both
// values must end with one.
constexpr char16_t kSampleDir[] = KELVORA_SAMPLE_DIR;

std::optional<std::string> ReadAll(const std::u16string& path) {
  return test_support::ReadBytes(Wide(path));
}

// The message boxes and the application's end, as the installation would ask for them; the
// pump is the real one.
class RecordingApplication final : public platform::Application {
 public:
  // Keeps a reference only, so the real application must outlive this object; the fixture declares
  // it first for that reason.
  explicit RecordingApplication(platform::Application& real) : real_(real) {}
  bool terminateAsked = false;
  platform::WindowHandle Handle() const override { return real_.Handle(); }
  void Initialize() override {}
  void SetTitle(const std::u16string&) override {}
  std::u16string Title() const override { return {}; }
  std::unique_ptr<platform::gui::Form> CreateForm(const platform::gui::FormSpec& spec,
                                                  platform::gui::FormEvents& events) override {
    return real_.CreateForm(spec, events);
  }
  // No message loop runs here: the test calls the extraction itself, and messages are handled only
  // when ProcessMessages is called.
  void Run() override {}
  void ProcessMessages() override { real_.ProcessMessages(); }
  // Only the wish to end is recorded and the real application is not told, so the test can go on
  // and check it. Terminated() answers from the same flag, so code that asks sees the end as
  // requested.
  void Terminate() override { terminateAsked = true; }
  bool Terminated() const override { return terminateAsked; }

 private:
  platform::Application& real_;
};

class RecordingBoxes final : public platform::MessageBoxes {
 public:
  std::vector<std::u16string> texts;
  // Answers OK at once instead of opening a modal box, which would wait for a user who is not
  // there.
  int Show(const platform::MessageBoxRequest& request) override {
    texts.push_back(request.text);
    return platform::kIdOk;
  }
};

// A form with nothing but the two bars, under the ids by which BarPosition finds them. Each rect
// is left, top, width, height: 25 + 550 leaves 25 of the 600 free on the right, as on the left.
platform::gui::FormSpec TwoBars() {
  using platform::gui::Kind;
  platform::gui::FormSpec spec;
  spec.caption = u"Installing";
  spec.clientWidth = 600;
  spec.clientHeight = 300;
  spec.controls = {
      {.id = wizard::kFilePBar, .kind = Kind::kProgressBar, .rect = {25, 160, 550, 25}},
      {.id = wizard::kMainPBar, .kind = Kind::kProgressBar, .rect = {25, 218, 550, 25}},
  };
  return spec;
}

// Asks the control itself, so the value is what the window holds and not what the view believes it
// set. An id with no control gives a null handle and reads as 0, which cannot pass for the 100 the
// test expects.
int BarPosition(const platform::gui::Form& form, int id) {
  const HWND bar = GetDlgItem(platform::win32::ToHwnd(form.Handle()), id);
  return static_cast<int>(SendMessageW(bar, PBM_GETPOS, 0, 0));
}

// The order of the members matters, since each is built from those above it: the folders from
// `temp`, the form from the real application, the view from the form, the list from the collation.
// They are destroyed in reverse, so the window goes before its application and the temporary
// folder goes last.
class SamplePayload : public ::testing::Test {
 protected:
  test_support::TempFolder temp;
  // Both folders keep a trailing backslash, because file names are appended to them directly.
  std::u16string installDir = FromWide(temp.Path()) + u"Kelvora Dictionary\\";
  std::u16string systemDir = FromWide(temp.Path()) + u"System\\";
  platform::win32::Win32Application realApplication;
  RecordingApplication application{realApplication};
  platform::gui::FormEvents noEvents;
  std::unique_ptr<platform::gui::Form> form = realApplication.CreateForm(TwoBars(), noEvents);
  wizard::InstallationWindowView view{*form, application};
  RecordingBoxes boxes;
  platform::win32::Win32TextFiles textFiles;
  platform::win32::Win32Collation collation;
  platform::win32::Win32Clock clock;
  platform::win32::Win32ArchiveFactory archives;
  // Held by pointer because SaveInstalledFiles takes the list over and leaves this null.
  std::unique_ptr<InstalledFiles> list = std::make_unique<InstalledFiles>(collation);

  // The asserts are fatal, so a test's body does not run when either folder could not be made.
  void SetUp() override {
    ASSERT_TRUE(CreateDirectoryW(Wide(installDir).c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(Wide(systemDir).c_str(), nullptr));
  }

  // Dereferences `list`, so it must be called before the list is saved. What the extraction adds
  // can then be looked up with Has.
  PayloadExtraction Extraction(const std::u16string& setupDir) {
    return PayloadExtraction({.archives = archives,
                              .boxes = boxes,
                              .textFiles = textFiles,
                              .view = view,
                              .installedFiles = *list,
                              .clock = clock,
                              .archivePassword = platform::Utf16ToUtf8(build::kArchivePassword)},
                             {.setupDir = setupDir,
                              .installDir = installDir,
                              .systemDir = systemDir,
                              .language = lib::Language::kEnglish});
  }

  // An entry is a mark followed by a full path: "/" for a file, "\" for a folder, the folder
  // without its trailing backslash. The whole text must be given, mark included.
  bool Has(const std::u16string& entry) const { return list->IndexOf(entry).has_value(); }
};

TEST_F(SamplePayload, ExtractsEveryArchiveAndListsWhatItPutThere) {
  PayloadExtraction extraction = Extraction(kPayloadDir);
  const struct {
    const char16_t* archive;
    std::u16string destination;
    const char16_t* tag;
  } archivesInOrder[] = {
      {u"CompMod.pak", systemDir, u"(Comp)"},
      {u"KCore.pak", installDir, u"(Core)"},
      {u"KData.pak", installDir, u"(Data)"},
  };
  for (const auto& a : archivesInOrder) {
    SCOPED_TRACE(platform::win32::ToAnsi(a.archive));
    EXPECT_TRUE(extraction.ExtractPayloadArchive(a.archive, a.destination, a.tag));
    // The main bar is full after the first of three archives already, so it measures one archive
    // and not the whole installation.
    EXPECT_EQ(BarPosition(*form, wizard::kMainPBar), 100);
    EXPECT_EQ(BarPosition(*form, wizard::kFilePBar), 100);
  }
  EXPECT_TRUE(boxes.texts.empty());
  EXPECT_FALSE(application.terminateAsked);

  // The files where they belong, as the sample has them.
  EXPECT_EQ(ReadAll(installDir + u"Help\\Help.htm"),
            ReadAll(std::u16string(kSampleDir) + u"product/core/Help/Help.htm"));
  EXPECT_EQ(ReadAll(installDir + u"Data\\Words\\en-fa.dat"),
            ReadAll(std::u16string(kSampleDir) + u"product/data/Data/Words/en-fa.dat"));
  for (const std::u16string& program :
       {installDir + u"Kelvora.exe", installDir + u"UnInst.exe", systemDir + u"WCaptureX.dll"}) {
    const std::optional<std::string> bytes = ReadAll(program);
    // Windows programs and DLLs alike begin with the bytes "MZ". The test of `bytes` comes first
    // so that a file that is not there fails the check instead of being dereferenced.
    EXPECT_TRUE(bytes && bytes->starts_with("MZ")) << platform::win32::ToAnsi(program);
  }

  // Every file listed under both folders, with the installation folder's subfolder that
  // holds it; a folder holding only folders is not listed.
  const std::u16string root = installDir.substr(0, installDir.size() - 1);
  // An entry does not prove that a file lies at its path: WCaptureX.dll is looked for on disk in
  // the system folder, yet its entry is expected under the installation folder too.
  for (const std::u16string& entry :
       {u"/" + installDir + u"Help\\Help.htm", u"/" + systemDir + u"Help\\Help.htm",
        u"\\" + installDir + u"Help", u"/" + installDir + u"Kelvora.exe",
        u"/" + systemDir + u"Kelvora.exe", u"\\" + root, u"/" + installDir + u"WCaptureX.dll",
        u"/" + systemDir + u"WCaptureX.dll", u"\\" + installDir + u"Data\\Words"}) {
    EXPECT_TRUE(Has(entry)) << platform::win32::ToAnsi(entry);
  }
  EXPECT_FALSE(Has(u"\\" + installDir + u"Data"));

  // The list written as the record of the installation.
  const std::size_t count = list->Count();
  // The count had to be read before this call, as the pointer is null after it.
  SaveInstalledFiles(list, installDir, textFiles);
  EXPECT_EQ(list, nullptr);
  const std::optional<std::string> written = ReadAll(installDir + u"FList.txt");
  ASSERT_TRUE(written.has_value());
  // Without four bytes, `size() - 4` below would wrap round and substr would throw.
  ASSERT_GE(written->size(), 4U);
  // The byte order mark of little-endian UTF-16.
  EXPECT_EQ(written->substr(0, 2), "\xFF\xFE");
  // The length is given because the literal holds zero bytes; without it the string would end
  // after "\r".
  EXPECT_EQ(written->substr(written->size() - 4), std::string("\r\0\n\0", 4));
  // Two bytes make one unit, and the mark is left out: 10 bytes are 5 units, so 4 of text, copied
  // from byte 2 on.
  std::u16string text(written->size() / 2 - 1, u'\0');
  std::copy_n(written->data() + 2, text.size() * 2, reinterpret_cast<char*>(text.data()));
  // One line more than the entries counted before saving: 12 entries would need 13 line ends. The
  // list file's own entry is looked for next.
  EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), u'\n')), count + 1);
  EXPECT_NE(text.find(u"/" + installDir + u"FList.txt\r\n"), std::u16string::npos);
}

TEST_F(SamplePayload, ADamagedOrMissingArchiveIsReportedWithItsTag) {
  // A copy of the payload whose data archive lost its second half.
  const std::u16string copy = FromWide(temp.Path()) + u"Payload\\";
  ASSERT_TRUE(CreateDirectoryW(Wide(copy).c_str(), nullptr));
  const std::optional<std::string> data = ReadAll(kPayloadDir + std::u16string(u"KData.pak"));
  ASSERT_TRUE(data.has_value());
  // The first half is kept as it was, so 1001 bytes become 500 and the file still begins like the
  // real archive. No other archive is put in this folder, which is what makes KCore.pak missing
  // below.
  textFiles.WriteAllBytes(copy + u"KData.pak", data->substr(0, data->size() / 2));

  PayloadExtraction extraction = Extraction(copy);
  EXPECT_FALSE(extraction.ExtractPayloadArchive(u"KData.pak", installDir, u"(Data)"));
  // The whole vector is compared, so a second box for the same failure would fail the test as
  // well.
  EXPECT_EQ(boxes.texts, std::vector<std::u16string>{u"Invalid archive file. (Data)"});
  EXPECT_TRUE(application.terminateAsked);
  // A missing archive fails the same way.
  EXPECT_FALSE(extraction.ExtractPayloadArchive(u"KCore.pak", installDir, u"(Core)"));
  // The first message is still recorded, so only the last one belongs to this call. It also shows
  // that the same extraction object still reports after the end was asked for.
  EXPECT_EQ(boxes.texts.back(), u"Invalid archive file. (Core)");
}

}  // namespace
}  // namespace kelvora::install
