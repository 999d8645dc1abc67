/*
 * Checks by table how a wanted program name is matched against the names of running processes,
 * using a fake process list.
 */
#include "lib/process_running.h"

#include <gtest/gtest.h>

#include "fakes/fake_platform.h"

namespace kelvora::lib {
namespace {

TEST(IsProcessRunning, MatchingRules) {
  const struct {
    const char* name;
    // A wanted name without a path matches the last part of a reported path, after a backslash or
    // a colon. One with a path must match the whole reported name, so a bare Vantrel.exe does not
    // satisfy C:\K\Vantrel.exe.
    std::u16string wanted;
    std::vector<std::u16string> running;
    // Names must agree in full: MyVantrel.exe and Vantrel.exe.bak both contain the wanted text and
    // still do not count.
    bool found;
  } cases[] = {
      {"bare name", u"Vantrel.exe", {u"Vantrel.exe"}, true},
      {"capitals", u"Vantrel.exe", {u"VANTREL.EXE"}, true},
      {"mixed case", u"Vantrel.exe", {u"vAnTrEl.ExE"}, true},
      {"reported with a full path", u"Vantrel.exe", {u"C:\\Program Files\\K\\Vantrel.exe"}, true},
      {"path cut at a colon", u"Vantrel.exe", {u"C:Vantrel.exe"}, true},
      {"two matching processes", u"Vantrel.exe", {u"Vantrel.exe", u"vantrel.exe"}, true},
      {"among others, last",
       u"Ostrum.exe",
       {u"explorer.exe", u"wineboot.exe", u"Ostrum.exe"},
       true},
      {"wanted with path, same full path", u"C:\\K\\Vantrel.exe", {u"c:\\k\\VANTREL.exe"}, true},
      {"wanted with path, bare process name", u"C:\\K\\Vantrel.exe", {u"Vantrel.exe"}, false},
      {"wanted with path, other folder", u"C:\\K\\Vantrel.exe", {u"D:\\K\\Vantrel.exe"}, false},
      {"longer name", u"Vantrel.exe", {u"MyVantrel.exe", u"Vantrel.exe.bak"}, false},
      {"shorter name", u"Vantrel.exe", {u"Vantrel.ex", u"antrel.exe"}, false},
      {"no process", u"Vantrel.exe", {}, false},
      // Only ASCII letters are folded: non-ASCII letters that differ in case stay different.
      {"non-ASCII case differs", u"\u00C9dit.exe", {u"\u00E9dit.exe"}, false},
      {"non-ASCII same", u"\u00C9dit.exe", {u"\u00C9DIT.EXE"}, true},
      {"Persian name",
       u"\u06A9\u0644\u0645\u0647.exe",
       {u"C:\\\u06A9\u0644\u0645\u0647.EXE"},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fakes::FakeProcessList processes;
    processes.names = c.running;
    EXPECT_EQ(IsProcessRunning(c.wanted, processes), c.found);
    // One snapshot is taken per question, whether the match comes first, last or not at all.
    EXPECT_EQ(processes.snapshots, 1);
  }
}

}  // namespace
}  // namespace kelvora::lib
