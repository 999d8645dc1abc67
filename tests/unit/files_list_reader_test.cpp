/*
 * Checks that the uninstaller's reader turns the bytes of the files list back into file and folder
 * entries, and that it sorts out input it cannot use. One test feeds it the output of the install
 * side's own writer, one uses bytes spelled out by hand, and a table covers damaged input built
 * with Utf16Le. The result has three parts that are checked together: the state of the whole list,
 * the entries, and the lines set aside as damaged.
 */
#include "uninstall/files_list_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "fakes/fake_form.h"
#include "install/files_list_file.h"
#include "install/installed_files.h"

namespace kelvora::uninstall {
namespace {

using Entries = std::vector<ListEntry>;

// The bytes exactly as setup writes them, so that writer and reader cannot drift apart.
TEST(FilesListReader, ReadsWhatSetupWrites) {
  const fakes::AsciiCollation collation;
  install::InstalledFiles written(collation);
  written.Add(u"\\C:\\App\\");
  written.Add(u"/C:\\App\\Main.exe");
  written.Add(u"/C:\\App\\\u0631\u0627\u0647\u0646\u0645\u0627.lnk");
  const FilesList list = ReadFilesList(install::FilesListBytes(written));
  EXPECT_EQ(list.state, ListState::kReadable);
  EXPECT_TRUE(list.damaged.empty());
  Entries expected;
  // Built from Entries() rather than from the literals above, so the test does not depend on the
  // order in which InstalledFiles keeps them. The first character gives the kind and is not part
  // of the path.
  for (const std::u16string& entry : written.Entries()) {
    expected.push_back({entry[0] == u'/' ? EntryKind::kFile : EntryKind::kFolder, entry.substr(1)});
  }
  EXPECT_EQ(list.entries, expected);
}

// The length 22 is needed because the text contains zero bytes: 2 for the mark, 8 for each entry
// and 4 for the empty line. Without it the string would end after three bytes. The empty line
// counts neither as an entry nor as damage.
TEST(FilesListReader, ExactBytes) {
  // FF FE, "/a" CR LF, "\b" CR LF, an empty line.
  const std::string bytes("\xFF\xFE/\0a\0\r\0\n\0\\\0b\0\r\0\n\0\r\0\n\0", 22);
  const FilesList list = ReadFilesList(bytes);
  EXPECT_EQ(list.entries, (Entries{{EntryKind::kFile, u"a"}, {EntryKind::kFolder, u"b"}}));
  EXPECT_TRUE(list.damaged.empty());
}

// The text in UTF-16 LE, after setup's byte-order mark unless told otherwise.
std::string Utf16Le(std::u16string_view text, std::string mark = "\xFF\xFE") {
  // Low byte first: U+0631 becomes 31 06.
  for (const char16_t unit : text) {
    mark.push_back(static_cast<char>(unit & 0xFF));
    mark.push_back(static_cast<char>(unit >> 8));
  }
  return mark;
}

struct DamagedCase {
  const char* name;
  std::string bytes;
  ListState state;
  Entries entries;
  std::vector<std::u16string> damaged;
};

// A state other than kReadable comes with no entries and no damaged lines. In a readable list,
// damage is confined to its own line: "/a" survives although the "/b" after it is unfinished.
TEST(FilesListReader, DamagedInput) {
  const DamagedCase cases[] = {
      {"empty file", "", ListState::kNoByteOrderMark, {}, {}},
      {"no byte-order mark", Utf16Le(u"/a\r\n", ""), ListState::kNoByteOrderMark, {}, {}},
      {"big-endian mark", Utf16Le(u"/a\r\n", "\xFE\xFF"), ListState::kNoByteOrderMark, {}, {}},
      {"odd length", Utf16Le(u"/a\r\n") + "X", ListState::kOddLength, {}, {}},
      {"only the mark", Utf16Le(u""), ListState::kReadable, {}, {}},
      {"last entry without CR LF",
       Utf16Le(u"/a\r\n/b"),
       ListState::kReadable,
       {{EntryKind::kFile, u"a"}},
       {u"/b"}},
      {"lone LF does not end an entry",
       Utf16Le(u"/a\n/b\r\n"),
       ListState::kReadable,
       {{EntryKind::kFile, u"a\n/b"}},
       {}},
      {"line without kind mark", Utf16Le(u"a\r\n"), ListState::kReadable, {}, {u"a"}},
  };
  for (const DamagedCase& c : cases) {
    SCOPED_TRACE(c.name);
    const FilesList list = ReadFilesList(c.bytes);
    EXPECT_EQ(list.state, c.state);
    EXPECT_EQ(list.entries, c.entries);
    EXPECT_EQ(list.damaged, c.damaged);
  }
}

}  // namespace
}  // namespace kelvora::uninstall
