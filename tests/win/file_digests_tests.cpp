// The system's SHA-256 over files, from each of its two sources: CNG and the older CryptoAPI
// that Windows XP falls back to. Digests of known texts (FIPS 180-2's examples) and of files
// longer than one read.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/os_error.h"
#include "platform/win32/file_digests_win32.h"
#include "platform/win32/wide_text.h"
#include "support/files.h"
#include "support/folders.h"

namespace kelvora::wintest {
namespace {

using platform::win32::kDigestPieceBytes;
using platform::win32::Sha256Source;
using platform::win32::Win32FileDigests;

// Returns the path in the UTF-16 form that OpenSha256 takes, so a call can stand directly inside
// DigestText's arguments.
std::u16string WriteFile(const test_support::TempFolder& folder, const wchar_t* name,
                         const std::string& bytes) {
  test_support::WriteBytes(folder / name, bytes);
  return platform::win32::FromWide(folder / name);
}

// Drives a digest in the order it needs: pieces until one reports zero bytes, then Finish once.
// The result is lower-case hex, as the known digests are written.
std::string DigestText(Win32FileDigests& digests, const std::u16string& path,
                       std::size_t* pieces = nullptr) {
  const auto file = digests.OpenSha256(path);
  std::size_t count = 0;
  while (const std::size_t taken = file->DigestNextPiece()) {
    EXPECT_LE(taken, kDigestPieceBytes);
    ++count;
  }
  if (pieces != nullptr) *pieces = count;
  std::string text;
  // Two hex digits and the terminating zero.
  char digit[3];
  for (const std::uint8_t byte : file->Finish()) {
    std::snprintf(digit, sizeof digit, "%02x", byte);
    text += digit;
  }
  return text;
}

class FileDigestsBySource : public ::testing::TestWithParam<Sha256Source> {};

TEST_P(FileDigestsBySource, DigestsKnownTextsAndFilesLongerThanOneRead) {
  Win32FileDigests digests(GetParam());
  ASSERT_TRUE(digests.Sha256Available());
  // A source asked for by name must be the one used; a silent fallback would test the same source
  // twice.
  EXPECT_EQ(digests.Source(), GetParam());
  test_support::TempFolder folder(L"digests");
  // The first piece is already zero bytes here, so the loop never runs and Finish digests no data
  // at all.
  EXPECT_EQ(DigestText(digests, WriteFile(folder, L"empty", "")),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(DigestText(digests, WriteFile(folder, L"abc", "abc")),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // One million "a": three reads, the last one short.
  std::size_t pieces = 0;
  // Both files hold 2,200,000 bytes. With full reads, three pieces result only while
  // kDigestPieceBytes lies between 733,334 and 1,099,999; a change beyond that needs a new count
  // below.
  EXPECT_EQ(DigestText(digests,
                       WriteFile(folder, L"million",
                                 std::string(1000000, 'a') + std::string(1200000, 'a')),
                       &pieces),
            DigestText(digests, WriteFile(folder, L"again", std::string(2200000, 'a'))));
  EXPECT_EQ(pieces, 3U);
  // The comparison above only shows that the digest agrees with itself; this one ties a long file
  // to a published value.
  EXPECT_EQ(DigestText(digests, WriteFile(folder, L"a million", std::string(1000000, 'a'))),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

INSTANTIATE_TEST_SUITE_P(Sources, FileDigestsBySource,
                         ::testing::Values(Sha256Source::kCng, Sha256Source::kCryptoApi),
                         [](const auto& info) {
                           // gtest puts this into the test's name, where only letters, digits and
                           // underscores are allowed.
                           return info.param == Sha256Source::kCng ? "Cng" : "CryptoApi";
                         });

TEST(Win32FileDigests, TakesCngWhereTheSystemHasIt) {
  Win32FileDigests digests;
  EXPECT_EQ(digests.Source(), Sha256Source::kCng);
  // Asking for no source gives the state of a system without SHA-256, which this machine could not
  // show otherwise.
  Win32FileDigests none(Sha256Source::kNone);
  EXPECT_FALSE(none.Sha256Available());
}

TEST(Win32FileDigests, AFileThatIsNotThereOrIsHeldForWritingRaisesTheSystemsError) {
  Win32FileDigests digests;
  test_support::TempFolder folder(L"digests");
  // Caught by hand, not with EXPECT_THROW, because the error's code is checked too.
  try {
    digests.OpenSha256(platform::win32::FromWide(folder / L"missing.pak"));
    ADD_FAILURE() << "no error";
  } catch (const platform::OsError& error) {
    // 2 is ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(error.Code(), 2U);
  }
  const std::u16string held = WriteFile(folder, L"held.pak", "data");
  // The writer itself shares reading and writing, so the refusal below comes from the share mode
  // of the digest's own open, not from the writer's.
  const HANDLE writer =
      CreateFileW(platform::win32::Wide(held).c_str(), GENERIC_WRITE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  // Only readers may share the file being digested: a writer would change it meanwhile.
  EXPECT_THROW(digests.OpenSha256(held), platform::OsError);
  // Closed before the folder is destroyed; the handle does not share deletion, so the file could
  // not be removed while it is open.
  CloseHandle(writer);
}

}  // namespace
}  // namespace kelvora::wintest
