#include "platform/archive_entry_path.h"

#include <gtest/gtest.h>

namespace kelvora::platform {
namespace {

TEST(ArchiveEntryPath, StaysInsideOnlyForPlainRelativeNames) {
  const struct {
    std::u16string storedPath;
    bool inside;
  } cases[] = {
      // Names the payload stores.
      {u"Readme.txt", true},
      {u"Help\\Help.htm", true},
      {u"Help/Help.htm", true},
      {u"Help\\", true},  // a folder entry with its trailing separator
      {u".\\Help\\.\\Help.htm", true},
      {u"a..b\\..c\\d..", true},  // dots inside a name climb nowhere
      {u"Console\\Comet.txt", true},
      {u"COM10\\LPT.txt", true},
      {u"\u06a9\u0644\u0645\u0647\\\u0641\u0627\u06cc\u0644.txt", true},
      // Nothing to write.
      {u"", false},
      // Absolute: the root of the current drive, network and device paths.
      {u"\\Windows\\win.ini", false},
      {u"/etc/passwd", false},
      {u"\\\\server\\share\\a.txt", false},
      {u"\\\\?\\C:\\a.txt", false},
      {u"\\\\.\\PhysicalDrive0", false},
      // A colon: drive-relative and drive-absolute paths, alternate data streams.
      {u"C:\\Windows\\a.dll", false},
      {u"C:a.dll", false},
      {u"Help\\Help.htm:hidden", false},
      // Climbing out with either separator, at any depth; the system strips trailing dots
      // and spaces, so these forms climb too.
      {u"..", false},
      {u"..\\a.txt", false},
      {u"../a.txt", false},
      {u"Help\\..\\..\\a.txt", false},
      {u"Help/../../a.txt", false},
      {u"Help\\..", false},
      {u"...\\a.txt", false},
      {u".. \\a.txt", false},
      // Device names in any component, any case, with or without an extension.
      {u"CON", false},
      {u"nul.txt", false},
      {u"Help\\Aux.htm", false},
      {u"prn\\a.txt", false},
      {u"com1", false},
      {u"Lpt9.log", false},
      {u"COM\u00b9.txt", false},
      {u"NUL .txt", false},
      {u"conout$", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StaysInsideDestination(c.storedPath), c.inside)
        << testing::PrintToString(c.storedPath);
  }
}

}  // namespace
}  // namespace kelvora::platform
