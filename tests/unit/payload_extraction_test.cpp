/*
 * Drives the payload extraction against scripted fakes and checks what it leaves behind. Building
 * the extraction creates the archive component, which notes its calls in a vector owned by the
 * factory; the tests then either ask for a whole archive or raise the component's events directly
 * on the extraction. Results are read from the message boxes, the view's call list and the list of
 * installed files, which the cases of one test share and so must clear between runs. The last
 * tests follow that list into its file, down to single bytes.
 */
#include "install/payload_extraction.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fakes/fake_form.h"
#include "fakes/fake_installation_view.h"
#include "fakes/fake_platform.h"
#include "install/files_list_file.h"

namespace kelvora::install {
namespace {

namespace mb = platform::mb;

// An archive component whose calls answer as the test says; its extract call runs `unpack`
// against the events, as the library would while unpacking.
class ScriptedArchive : public platform::Archive {
 public:
  // Both references point outside the archive: the call list lives in the factory, so a test can
  // still read or clear it whatever becomes of the archive that wrote to it.
  ScriptedArchive(std::vector<std::string>& calls, platform::ArchiveEvents& events)
      : calls_(calls), events_(events) {}
  // Both answers start as success, so a test sets only the step it wants to fail.
  bool openResult = true;
  bool extractResult = true;
  std::function<void(platform::ArchiveEvents&)> unpack;

  bool Open(const std::string& ansiArchivePath) override {
    // The call is noted before the answer is given, so an open that fails still counts as one
    // call.
    calls_.push_back("open " + ansiArchivePath);
    return openResult;
  }
  bool Extract(const std::u16string& destination, bool restoreFolders) override {
    // The suffix makes the flag visible in the recorded text: a call without folder restoring
    // would leave just the destination and fail the comparison.
    calls_.push_back("extract " + fakes::FakeFileSystem::Narrow(destination) +
                     (restoreFolders ? " with folders" : ""));
    if (unpack) unpack(events_);
    return extractResult;
  }

 private:
  std::vector<std::string>& calls_;
  platform::ArchiveEvents& events_;
};

class ScriptedArchives : public platform::ArchiveFactory {
 public:
  std::vector<std::string> calls;
  platform::ArchiveSettings settings;
  // Not owned: whoever received the result of Create holds the archive, so this pointer is good
  // only while that holder lives. Each further Create replaces it.
  ScriptedArchive* archive = nullptr;
  std::unique_ptr<platform::Archive> Create(const platform::ArchiveSettings& s,
                                            platform::ArchiveEvents& events) override {
    // Kept as a copy, so that a test can look at the settings after the call that passed them has
    // ended.
    settings = s;
    auto made = std::make_unique<ScriptedArchive>(calls, events);
    // Taken before the return, because returning moves ownership out of the local pointer.
    archive = made.get();
    return made;
  }
};

// The installation's view of the payload: C:\Payload\ beside setup, the product going to
// C:\P\K\ on a system whose system folder is C:\W\S\.
class Extraction : public ::testing::Test {
 protected:
  fakes::FakeInstallationView view;
  fakes::FakeClock clock;
  fakes::Journal journal;
  ScriptedArchives archives;
  // Members are built in the order declared, so the journal has to stand above the boxes that take
  // it, and likewise the collation above the list.
  fakes::FakeMessageBoxes boxes{journal};
  fakes::FakeTextFiles textFiles;
  fakes::AsciiCollation collation;
  InstalledFiles list{collation};
  std::string password = "Pw0123456789";

  // The result is built directly in the caller's variable without a move, so an address of the
  // object taken during its construction stays good. The folders end in a backslash, since file
  // names are simply put after them.
  PayloadExtraction Make(lib::Language language = lib::Language::kEnglish) {
    return PayloadExtraction({.archives = archives,
                              .boxes = boxes,
                              .textFiles = textFiles,
                              .view = view,
                              .installedFiles = list,
                              .clock = clock,
                              .archivePassword = password},
                             {.setupDir = u"C:\\Payload\\",
                              .installDir = u"C:\\P\\K\\",
                              .systemDir = u"C:\\W\\S\\",
                              .language = language});
  }
};

TEST_F(Extraction, ComponentSettingsAndTheTwoCalls) {
  PayloadExtraction extraction = Make();
  // Checked before any archive is asked for: the component is already made, with its settings,
  // once the extraction has been constructed.
  EXPECT_EQ(archives.settings.dllName, u"unrar.dll");
  EXPECT_TRUE(archives.settings.forceTestToEnd);
  EXPECT_FALSE(archives.settings.readMultiVolumeToEnd);
  EXPECT_TRUE(archives.settings.autoNextVolumeOnList);
  EXPECT_TRUE(extraction.ExtractPayloadArchive(u"KCore.pak", u"C:\\P\\K\\", u"(Core)"));
  EXPECT_EQ(archives.calls, (std::vector<std::string>{"open C:\\Payload\\KCore.pak",
                                                      "extract C:\\P\\K\\ with folders"}));
  // Success is silent: no message box and no request to end setup.
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_FALSE(view.terminationRequested);
}

TEST_F(Extraction, FailureShowsTheInvalidArchiveMessageAndEndsSetup) {
  const struct {
    const char* name;
    bool openResult;
    std::u16string tag;
    lib::Language setupLang;
    std::u16string text;
    std::u16string caption;
    std::uint32_t flags;
    std::uint16_t language;
    // How many component calls are expected: 1 when the open fails, since extracting is then not
    // tried, and 2 when the extract call is the one that fails.
    std::size_t calls;
  } cases[] = {
      {"open fails", false, u"(Comp)", lib::Language::kEnglish, u"Invalid archive file. (Comp)",
       u"Error", mb::kOk | mb::kIconError, 1033, 1},
      {"extract fails", true, u"(Data)", lib::Language::kEnglish, u"Invalid archive file. (Data)",
       u"Error", mb::kOk | mb::kIconError, 1033, 2},
      {"Persian", true, u"(Core)", lib::Language::kPersian,
       u"\u0641\u0627\u064A\u0644 \u0622\u0631\u0634\u064A\u0648 \u0645\u0639\u062A\u0628\u0631 "
       u"\u0646\u064A\u0633\u062A. (Core)",
       u"\u062E\u0637\u0627", mb::kOk | mb::kIconError | mb::kRight | mb::kRtlReading, 41, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The fakes belong to the fixture and outlast one case, so what the case before recorded would
    // otherwise be counted again.
    archives.calls.clear();
    boxes.shown.clear();
    view.calls.clear();
    PayloadExtraction extraction = Make(c.setupLang);
    // Must follow Make, which creates a new archive with both answers set to success and points
    // the factory at it. Set earlier, the answers would land on the previous archive, or on null
    // in the first case.
    archives.archive->openResult = c.openResult;
    archives.archive->extractResult = false;
    EXPECT_FALSE(extraction.ExtractPayloadArchive(u"X.pak", u"C:\\P\\K\\", c.tag));
    EXPECT_EQ(archives.calls.size(), c.calls);
    // An ASSERT rather than an EXPECT, because the lines below index the first box and may not run
    // on an empty list.
    ASSERT_EQ(boxes.shown.size(), 1U);
    EXPECT_EQ(boxes.shown[0].text, c.text);
    EXPECT_EQ(boxes.shown[0].caption, c.caption);
    EXPECT_EQ(boxes.shown[0].flags, c.flags);
    EXPECT_EQ(boxes.shown[0].languageId, std::optional<std::uint16_t>(c.language));
    EXPECT_EQ(boxes.shown[0].owner, fakes::FakeInstallationView::kOwner);
    // Ending setup is the one thing asked of the view; a failed archive moves no bar and does not
    // repaint.
    EXPECT_EQ(view.calls, std::vector<std::string>{"terminate"});
  }
}

TEST_F(Extraction, ThePayloadPathGoesToTheComponentInTheAnsiCodePage) {
  PayloadExtraction extraction(
      {archives, boxes, textFiles, view, list, clock, password},
      {.setupDir = u"C:\\\u0646\u0635\u0628\\", .installDir = u"C:\\P\\K\\"});
  extraction.ExtractPayloadArchive(u"CompMod.pak", u"C:\\W\\S\\", u"(Comp)");
  // The folder's three Persian letters have no place in the code page used here, so each becomes
  // one question mark, while the ASCII parts of the path pass unchanged.
  EXPECT_EQ(archives.calls.front(), "open C:\\???\\CompMod.pak");
}

TEST_F(Extraction, EveryRequestGetsThePasswordAndEveryFileIsOverwritten) {
  PayloadExtraction extraction = Make();
  // The password is given both for encrypted headers and for file data, and the cancel flag stays
  // as it was passed in.
  for (const bool header : {true, false}) {
    std::string given;
    bool cancel = false;
    extraction.OnPasswordRequired(header, u"KData.pak", given, cancel);
    EXPECT_EQ(given, "Pw0123456789");
    EXPECT_FALSE(cancel);
  }
  // Starts at another value than the expected one, so a handler that left the action untouched
  // would fail the test.
  auto action = platform::ArchiveReplaceAction::kSkip;
  extraction.OnReplace({u"C:\\W\\S\\x.dll", 10, 1}, {u"x.dll", 20, 2}, action);
  EXPECT_EQ(action, platform::ArchiveReplaceAction::kOverwrite);
}

TEST_F(Extraction, ProgressListsEachFileThreeTimesOnce) {
  PayloadExtraction extraction = Make();
  // An entry in a subfolder in two blocks, then one at the archive's root.
  extraction.OnProgress(u"Help\\Help.htm", 300, 100, 200, 100);
  // The numbers are the total and done amounts of the whole archive, then those of the file. Here
  // 200 of 300 gives main 67 and 200 of 200 gives file 100. The name was listed by the first
  // block, so the second adds no entry.
  extraction.OnProgress(u"Help\\Help.htm", 300, 200, 200, 200);
  // This file is complete in one block, so its bar would go to 100, where the previous file left
  // it. That is why the third group of calls below has no file entry.
  extraction.OnProgress(u"Kelvora.exe", 300, 300, 100, 100);
  // The list comes out sorted, not in order of arrival. Files start with a slash, which sorts
  // before the backslash that marks folders, and each file stands once under the install folder
  // and once under the system folder.
  EXPECT_EQ(list.Entries(), (std::vector<std::u16string>{
                                u"/C:\\P\\K\\Help\\Help.htm",
                                u"/C:\\P\\K\\Kelvora.exe",
                                u"/C:\\W\\S\\Help\\Help.htm",
                                u"/C:\\W\\S\\Kelvora.exe",
                                u"\\C:\\P\\K",
                                u"\\C:\\P\\K\\Help",
                            }));
  // Each event moves the bars whose position changed, repaints when one did, and pumps.
  EXPECT_EQ(view.calls, (std::vector<std::string>{"file 50", "main 33", "repaint", "pump",
                                                  "file 100", "main 67", "repaint", "pump",
                                                  "main 100", "repaint", "pump"}));
}

TEST_F(Extraction, AnEventThatMovesNoBarOnlyPumps) {
  PayloadExtraction extraction = Make();
  // Many blocks of one large file: 1/1000 of it each time rounds to the same positions.
  extraction.OnProgress(u"Data\\Big.dat", 100000, 0, 100000, 0);
  extraction.OnProgress(u"Data\\Big.dat", 100000, 100, 100000, 100);
  // 200 of 100000 is 0.2 percent, which still rounds to 0. The first event did set both bars
  // although they came to 0, so a first position counts as a change.
  extraction.OnProgress(u"Data\\Big.dat", 100000, 200, 100000, 200);
  EXPECT_EQ(view.calls,
            (std::vector<std::string>{"file 0", "main 0", "repaint", "pump", "pump", "pump"}));
  // Two lines for the file and one for its Data folder; the repeated blocks add nothing.
  EXPECT_EQ(list.Count(), 3U);
}

TEST_F(Extraction, EventsWithinAFramePumpOnce) {
  PayloadExtraction extraction = Make();
  // With no step of its own the clock moves just by the amounts added below, so each gap is exact.
  clock.step = 0;
  const struct {
    // Gaps add up until a pump: interval minus 1, then 1, reaches exactly one interval and pumps.
    // The table needs an interval above 5 and at most 100 milliseconds, or its fifth and last rows
    // would no longer hold.
    std::uint64_t after;  // milliseconds since the event before
    bool pumps;
  } events[] = {
      {0, true},  // the first event always pumps
      {0, false}, {kPumpIntervalMilliseconds - 1, false}, {1, true},  // a frame since the last pump
      {5, false}, {kPumpIntervalMilliseconds, true},      {100, true},
  };
  for (std::size_t i = 0; i < std::size(events); ++i) {
    SCOPED_TRACE(i);
    clock.now += events[i].after;
    view.calls.clear();
    // A new letter per event gives each one its own file, while amounts stay equal, so after the
    // first event no bar moves and the view hears of nothing but pumps.
    extraction.OnProgress(u"Data\\File" + std::u16string(1, static_cast<char16_t>(u'a' + i)), 100,
                          10, 10, 10);
    const bool pumped = !view.calls.empty() && view.calls.back() == "pump";
    EXPECT_EQ(pumped, events[i].pumps);
  }
  // Each event still listed its file, whatever the pump.
  EXPECT_EQ(list.Count(), 2 * std::size(events) + 1);
}

TEST_F(Extraction, BarPositionsRoundHalvesToEven) {
  const struct {
    // Exact halves show the rule: 125 of 200 is 62.5 and goes down to 62, while 75 of 200 is 37.5
    // and goes up to 38. A total of zero or less gives 0 instead of a division, and the last row
    // needs more than 32 bits.
    std::int64_t total, done;
    int position;
  } cases[] = {
      {200, 125, 62},
      {200, 75, 38},
      {200, 0, 0},
      {200, 200, 100},
      {3, 1, 33},
      {3, 2, 67},
      {0, 50, 0},
      {-5, 50, 0},
      {8, 1, 12},
      {8, 3, 38},
      {1LL << 40, (1LL << 40) - 1, 100},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProgressPercent(c.total, c.done), c.position) << c.total << " " << c.done;
  }
  PayloadExtraction extraction = Make();
  // A file of size 0 has a total of 0, so its bar stands at 0 while the main bar moves.
  extraction.OnProgress(u"a.dat", 200, 125, 0, 0);
  EXPECT_EQ(view.bars[ProgressBar::kMain], 62);
  EXPECT_EQ(view.bars[ProgressBar::kFile], 0);
  // Positions may also fall: the main bar goes from 62 back to 38.
  extraction.OnProgress(u"a.dat", 200, 75, 200, 75);
  EXPECT_EQ(view.bars[ProgressBar::kMain], 38);
  EXPECT_EQ(view.bars[ProgressBar::kFile], 38);
}

TEST(FilesListFile, ExactBytesListingItself) {
  const fakes::AsciiCollation collation;
  auto list = std::make_unique<InstalledFiles>(collation);
  list->Add(u"\\C:\\P\\");
  list->Add(u"/C:\\P\\a");
  fakes::FakeTextFiles textFiles;
  // Saving adds the list file's own path to the list before writing, which is why FList.txt
  // appears in the bytes though nobody added it here.
  SaveInstalledFiles(list, u"C:\\P\\", textFiles);
  // The caller's pointer is taken by reference and emptied, so the list must not be used after
  // saving.
  EXPECT_EQ(list, nullptr);
  // Each piece needs its length, since a plain literal would end at the first zero byte. The first
  // entry has 7 characters and a line end of 2, at two bytes each 18. The entry for a comes before
  // FList.txt because the order ignores letter case; by character code the capital F would be
  // first.
  const std::string expected = std::string("\xFF\xFE", 2) +
                               std::string("/\0C\0:\0\\\0P\0\\\0a\0\r\0\n\0", 18) +
                               std::string(
                                   "/\0C\0:\0\\\0P\0\\\0F\0L\0i\0s\0t\0.\0t\0x\0t\0"
                                   "\r\0\n\0",
                                   34) +
                               std::string("\\\0C\0:\0\\\0P\0\\\0\r\0\n\0", 16);
  EXPECT_EQ(textFiles.files.at(u"C:\\P\\FList.txt"), expected);
}

TEST(FilesListFile, PersianEntriesAreWrittenAsUtf16LittleEndian) {
  const fakes::AsciiCollation collation;
  InstalledFiles list(collation);
  list.Add(u"/\u0631\u0627");
  // Low byte first: 0631 becomes 31 06. Two bytes of mark, three characters and a line end make 12
  // bytes. This call only formats, so the list file itself is not among the entries.
  EXPECT_EQ(FilesListBytes(list), std::string("\xFF\xFE/\x00\x31\x06\x27\x06\r\x00\n\x00", 12));
}

TEST(FilesListFile, AFileThatCannotBeWrittenRaisesAndStillReleasesTheList) {
  const fakes::AsciiCollation collation;
  auto list = std::make_unique<InstalledFiles>(collation);
  fakes::FakeTextFiles textFiles;
  textFiles.unwritable.insert(u"C:\\P\\FList.txt");
  try {
    SaveInstalledFiles(list, u"C:\\P\\", textFiles);
    // Reached only if no error was thrown; without it a save that wrongly succeeded would pass
    // unnoticed.
    ADD_FAILURE() << "no error raised";
  } catch (const platform::FileError& error) {
    EXPECT_EQ(error.Message(), u"Cannot create file \"C:\\P\\FList.txt\". Access is denied.");
  }
  // Checked after the handler, because the list has to be gone on the error path too.
  EXPECT_EQ(list, nullptr);
}

}  // namespace
}  // namespace kelvora::install
