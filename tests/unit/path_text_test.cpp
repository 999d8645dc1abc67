/*
 * Checks, with fixed inputs and results, the helpers that split a path, end it with a backslash
 * and fold ASCII case.
 */
#include "lib/path_text.h"

#include <gtest/gtest.h>

namespace kelvora::lib {
namespace {

// The cut comes after the last backslash or colon, which stays with the folder, so the two parts
// joined give the path back.
TEST(PathText, FolderAndFileParts) {
  const struct {
    std::u16string path, folder, file;
  } cases[] = {
      {u"C:\\Payload\\setup.exe", u"C:\\Payload\\", u"setup.exe"},
      {u"C:setup.exe", u"C:", u"setup.exe"},
      {u"setup.exe", u"", u"setup.exe"},
      {u"C:\\", u"C:\\", u""},
      {u"\\\\srv\\share\\a.exe", u"\\\\srv\\share\\", u"a.exe"},
      {u"C:/dir/a.exe", u"C:", u"/dir/a.exe"},  // a slash is no delimiter here
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExtractFilePath(c.path), c.folder);
    EXPECT_EQ(ExtractFileName(c.path), c.file);
  }
}

TEST(PathText, TrailingBackslashIsAddedOnce) {
  EXPECT_EQ(IncludeTrailingBackslash(u"C:\\Payload"), u"C:\\Payload\\");
  EXPECT_EQ(IncludeTrailingBackslash(u"C:\\Payload\\"), u"C:\\Payload\\");
  // Empty text is no exception and turns into a lone backslash.
  EXPECT_EQ(IncludeTrailingBackslash(u""), u"\\");
}

TEST(PathText, UpperCasingTouchesAsciiLettersOnly) {
  EXPECT_EQ(AsciiUpper(u"az AZ 09 \u00e9\u00df \u06a9"), u"AZ AZ 09 \u00e9\u00df \u06a9");
  EXPECT_TRUE(AsciiEqualIgnoringCase(u"Tahoma", u"TAHOMA"));
  EXPECT_FALSE(AsciiEqualIgnoringCase(u"Tahoma", u"Tahoma "));
}

}  // namespace
}  // namespace kelvora::lib
