/*
 * Checks how payload files are compared with their recorded sizes and SHA-256 digests, and the
 * window that reports progress. CheckedPayload starts with files, digests and records in
 * agreement; a test spoils one of them and calls Compare. All sizes are compared first, then the
 * files are digested in record order until one differs. Time passes only where a test moves the
 * clock from afterPiece, so durations and the moment the window appears are exact.
 */
#include "startup/payload_check.h"

#include "startup/payload_check_form.h"

#include <gtest/gtest.h>

#include "fakes/fake_digests.h"
#include "fakes/fake_form.h"
#include "fakes/fake_log.h"
#include "fakes/fake_platform.h"

namespace kelvora::startup {
namespace {

// Ends in a backslash because file names are appended to it directly.
const std::u16string kDir = u"C:\\Payload\\";

// Writes every call down as text in one list, so a test can check the order of calls along with
// their values.
class RecordingWindow : public PayloadCheckWindow {
 public:
  std::vector<std::string> calls;
  void Show() override { calls.push_back("show"); }
  void SetPosition(std::uint64_t done, std::uint64_t total) override {
    calls.push_back(std::to_string(done) + "/" + std::to_string(total));
  }
  void Close() override { calls.push_back("close"); }
};

// Three recorded files of 3 MiB, each read in three pieces of 1 MiB.
constexpr std::size_t kPiece = 1 << 20;

// Kept apart from the fixture so that a table test can build an unspoiled payload for each row.
struct CheckedPayload {
  // The fill runs 1, 2, 3, so each file has its own digest and a mix-up between files would be
  // noticed; unrar.dll has DigestOf(2).
  CheckedPayload() {
    std::uint8_t fill = 1;
    for (const char16_t* name : {u"KData.pak", u"unrar.dll", u"KCore.pak"}) {
      files.Add(kDir + name, 3 * kPiece);
      digests.Set(kDir + name, fakes::DigestOf(fill), {kPiece, kPiece, kPiece});
      records.push_back({name, 3 * kPiece, fakes::DigestOf(fill)});
      ++fill;
    }
  }
  PayloadCheckResult Compare(PayloadCheckWindow* window = nullptr) {
    return ComparePayload(kDir, records,
                          {.files = files, .digests = digests, .clock = clock, .window = window});
  }

  // Has to stay above files, which is constructed from it: members are initialised in the order of
  // their declaration.
  fakes::Journal journal;
  fakes::FakeFileSystem files{journal};
  fakes::FakeFileDigests digests;
  fakes::SteppingClock clock;
  std::vector<PayloadRecord> records;
};

class PayloadCheckTest : public ::testing::Test, public CheckedPayload {};

// Three files of three pieces at 10 ms each give the 90 ms expected below.
TEST_F(PayloadCheckTest, MatchingFilesAreAllDigestedAndTimed) {
  digests.afterPiece = [this] { clock.now += 10; };
  const PayloadCheckResult result = Compare();
  EXPECT_FALSE(result.difference.has_value());
  EXPECT_EQ(result.bytesDigested, 9 * kPiece);
  EXPECT_EQ(result.milliseconds, 90U);
  EXPECT_TRUE(result.digestsCompared);
  EXPECT_EQ(digests.opened,
            (std::vector<std::u16string>{u"KData.pak", u"unrar.dll", u"KCore.pak"}));
}

// Spoils the first file's digest and the last file's size. Reporting the last file, with nothing
// opened, shows that a cheap size check settles the matter before any long read.
TEST_F(PayloadCheckTest, EverySizeIsComparedBeforeAnyFileIsRead) {
  files.Add(kDir + u"KCore.pak", 3 * kPiece - 1);                     // the last file, cut short
  digests.Set(kDir + u"KData.pak", fakes::DigestOf(0xEE), {kPiece});  // and the first changed
  const PayloadCheckResult result = Compare();
  EXPECT_EQ(result.difference,
            (PayloadDifference{kDir + u"KCore.pak", u"size 3145728", u"size 3145727"}));
  EXPECT_TRUE(digests.opened.empty());
}

// The second file differs, so the first is read and found equal, and the third is never opened.
TEST_F(PayloadCheckTest, DigestsAreComparedInTheRecordsOrderUpToTheFirstDifference) {
  digests.Set(kDir + u"unrar.dll", fakes::DigestOf(0xEE), {kPiece});
  const PayloadCheckResult result = Compare();
  ASSERT_TRUE(result.difference.has_value());
  EXPECT_EQ(result.difference->file, kDir + u"unrar.dll");
  EXPECT_EQ(result.difference->expected, u"SHA-256 " + Sha256Text(fakes::DigestOf(2)));
  EXPECT_EQ(result.difference->found, u"SHA-256 " + Sha256Text(fakes::DigestOf(0xEE)));
  EXPECT_EQ(digests.opened, (std::vector<std::u16string>{u"KData.pak", u"unrar.dll"}));
}

TEST_F(PayloadCheckTest, WhatCannotBeComparedIsADifferenceToo) {
  const struct {
    const char* name;
    // Changes one fake only. Erasing a file from digests leaves its size in files, so the size
    // comparison passes and the failure comes from opening it.
    std::function<void(CheckedPayload&)> arrange;
    std::u16string file;
    std::u16string found;
  } cases[] = {
      {"a file gone since the presence test",
       [](CheckedPayload& t) { t.files.Remove(kDir + u"unrar.dll"); }, u"unrar.dll", u"no file"},
      {"a file that cannot be opened",
       [](CheckedPayload& t) { t.digests.files.erase(u"C:\\PAYLOAD\\KCORE.PAK"); }, u"KCore.pak",
       u"a file that cannot be read: System Error.  Code: 2.\r\nThe system cannot find the file "
       u"specified."},
      {"a read that fails",
       [](CheckedPayload& t) { t.digests.files[u"C:\\PAYLOAD\\KDATA.PAK"].unreadable = true; },
       u"KData.pak",
       u"a file that cannot be read: System Error.  Code: 23.\r\nData error (cyclic redundancy "
       u"check)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CheckedPayload t;
    c.arrange(t);
    const PayloadCheckResult result = t.Compare();
    ASSERT_TRUE(result.difference.has_value());
    EXPECT_EQ(result.difference->file, kDir + c.file);
    EXPECT_EQ(result.difference->found, c.found);
  }
}

// A missing value skips just its own comparison: KData.pak has no digest and is not opened, while
// unrar.dll passes with 5 bytes because its size is unrecorded, and is still digested.
TEST_F(PayloadCheckTest, RecordsWithoutDigestsOrWithoutSizesCompareWhatTheyHold) {
  records[0].sha256.reset();
  records[1].size.reset();
  files.Add(kDir + u"unrar.dll", 5);  // its size is not recorded
  const PayloadCheckResult result = Compare();
  EXPECT_FALSE(result.difference.has_value());
  EXPECT_EQ(digests.opened, (std::vector<std::u16string>{u"unrar.dll", u"KCore.pak"}));
}

TEST_F(PayloadCheckTest, WithoutTheSystemsSha256OnlySizesAreCompared) {
  digests.available = false;
  const PayloadCheckResult result = Compare();
  EXPECT_FALSE(result.difference.has_value());
  // Tells the caller that the lack of a difference rests on sizes alone.
  EXPECT_FALSE(result.digestsCompared);
  EXPECT_TRUE(digests.opened.empty());
}

TEST_F(PayloadCheckTest, TheWindowShowsOnlyOnceTheCheckHasTakenASecond) {
  RecordingWindow window;
  // Three pieces end at 900 ms, still under a second; the fourth ends at 1200 ms, with 4 * 1048576
  // = 4194304 bytes done.
  digests.afterPiece = [this] { clock.now += 300; };
  Compare(&window);
  // Pieces end at 300, 600, 900, 1200 ms...: shown at the fourth, then moved with each piece.
  const std::vector<std::string> expected = {"show",
                                             "4194304/9437184",
                                             "5242880/9437184",
                                             "6291456/9437184",
                                             "7340032/9437184",
                                             "8388608/9437184",
                                             "9437184/9437184",
                                             "close"};
  EXPECT_EQ(window.calls, expected);
}

TEST_F(PayloadCheckTest, AQuickCheckOrOneThatStopsEarlyLeavesNoWindow) {
  RecordingWindow quick;
  // The clock stands still here, so the second is never reached.
  Compare(&quick);
  EXPECT_TRUE(quick.calls.empty());

  RecordingWindow stopped;
  // The second piece ends at 1200 ms, so the window is already up when unrar.dll turns out to
  // differ, and it must be closed on that way out too.
  digests.afterPiece = [this] { clock.now += 600; };
  digests.Set(kDir + u"unrar.dll", fakes::DigestOf(0xEE), {kPiece});
  Compare(&stopped);
  ASSERT_FALSE(stopped.calls.empty());
  EXPECT_EQ(stopped.calls.front(), "show");
  EXPECT_EQ(stopped.calls.back(), "close");
}

// The window: the program's title and a bar, no words before the language is chosen, and no way
// for the user to close it while the check runs.
TEST(PayloadCheckFormTest, ShowsTheTitleAndABarThatFollowsTheBytesAndCannotBeClosed) {
  fakes::FakeGuiApplication application;
  PayloadCheckForm window(application);
  window.Show();
  ASSERT_EQ(application.forms.size(), 1U);
  fakes::FakeForm& form = *application.forms[0];
  EXPECT_EQ(form.Spec().caption, u"Kelvora Dictionary Setup");
  EXPECT_EQ(form.Spec().border, platform::gui::Border::kDialogNoIcons);
  ASSERT_EQ(form.Spec().controls.size(), 1U);
  EXPECT_EQ(form.Spec().controls[0].kind, platform::gui::Kind::kProgressBar);
  EXPECT_TRUE(form.shown);
  window.SetPosition(3 * kPiece, 4 * kPiece);
  EXPECT_EQ(form.At(kPayloadCheckBar).progress, 75);
  // A total of zero counts as complete instead of being divided by.
  window.SetPosition(0, 0);
  EXPECT_EQ(form.At(kPayloadCheckBar).progress, 100);
  // The user's attempt is refused, while the program's own Close below still has to work.
  EXPECT_FALSE(form.UserCloses());
  window.Close();
  window.SetPosition(1, 2);  // after the end: nothing left to move
}

}  // namespace
}  // namespace kelvora::startup
