// Hostile archives fed to the RAR component with the real unrar.dll (see
// make_hostile_archives.py): cut short, damaged at random, of another format, holding names
// and links that lead out of the destination, and holding very many entries. Whatever an
// archive holds, the extract call ends, fails or extracts exactly what was packed, and nothing
// beside the destination changes: each test extracts into "Out" of a folder of its own that
// also holds a file and a folder of the user's, compared before and after.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/archive.h"
#include "platform/win32/rar_archive_win32.h"
#include "platform/win32/scoped_handles.h"
#include "platform/win32/wide_text.h"
#include "support/files.h"
#include "support/folders.h"

namespace kelvora::platform::win32 {
namespace {

using test_support::Exists;
using test_support::ReadBytes;
using test_support::TempFolder;
using test_support::WriteBytes;

constexpr char kPassword[] = KELVORA_HOSTILE_ARCHIVE_PASSWORD;

std::wstring FixturePath(std::wstring_view name) {
  return test_support::ProgramFolder() + L"hostile_archives\\" + std::wstring(name);
}

std::string FixtureBytes(std::wstring_view name) {
  const std::optional<std::string> bytes = ReadBytes(FixturePath(name));
  if (!bytes) throw std::runtime_error("missing fixture " + ToAnsi(FromWide(name)));
  return *bytes;
}

// What a folder holds: every file and folder below it by its path relative to it, a file with
// its bytes. A link of any kind is marked as one and never followed.
struct TreeItem {
  bool folder = false;
  bool link = false;
  std::string bytes;
  bool operator==(const TreeItem&) const = default;
};
void PrintTo(const TreeItem& item, std::ostream* out) {
  *out << (item.link ? "link" : item.folder ? "folder" : "file \"" + item.bytes + "\"");
}
TreeItem FileItem(std::string bytes) {
  return {.folder = false, .link = false, .bytes = std::move(bytes)};
}
TreeItem FolderItem() { return {.folder = true, .link = false, .bytes = {}}; }
using Tree = std::map<std::wstring, TreeItem>;

// Long paths too: every path goes to the system with the "\\?\" prefix.
std::wstring LongForm(const std::wstring& path) { return L"\\\\?\\" + path; }

struct FindTraits {
  static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(HANDLE search) { FindClose(search); }
};
using UniqueFind = Scoped<HANDLE, FindTraits>;

void SnapshotInto(const std::wstring& folder, const std::wstring& relative,
                  const std::wstring& skipped, Tree& tree) {
  WIN32_FIND_DATAW found = {};
  const UniqueFind search(FindFirstFileW(LongForm(folder + relative + L"*").c_str(), &found));
  if (!search.Valid()) return;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::wstring path = relative + name;
    if (path == skipped) continue;
    TreeItem item;
    item.link = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    item.folder = !item.link && (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (!item.folder && !item.link && (found.nFileSizeLow != 0 || found.nFileSizeHigh != 0)) {
      item.bytes = ReadBytes(LongForm(folder + path)).value_or("(unreadable)");
    }
    tree[path] = item;
    if (item.folder) SnapshotInto(folder, path + L"\\", skipped, tree);
  } while (FindNextFileW(search.Get(), &found));
}

// `folder` with its trailing backslash; `skipped` is left out with all it holds.
Tree Snapshot(const std::wstring& folder, const std::wstring& skipped = {}) {
  Tree tree;
  SnapshotInto(folder, L"", skipped, tree);
  return tree;
}

std::string Describe(const Tree& tree) {
  std::string text;
  for (const auto& [path, item] : tree) {
    text.append("\n  ").append(ToAnsi(FromWide(path)));
    if (item.folder) text.append("\\");
    if (item.link) text.append(" (link)");
  }
  return text.empty() ? " (nothing)" : text;
}

// Ends the test program when one extraction outlives its bound: a hang is reported by the
// case that caused it rather than by the test runner's timeout.
class HangGuard {
 public:
  explicit HangGuard(std::chrono::seconds bound) : bound_(bound) {
    watcher_ = std::thread([this] { Watch(); });
  }
  ~HangGuard() {
    {
      const std::lock_guard lock(mutex_);
      done_ = true;
    }
    changed_.notify_all();
    watcher_.join();
  }
  HangGuard(const HangGuard&) = delete;
  HangGuard& operator=(const HangGuard&) = delete;

  // The case now running; its bound starts again.
  void Begin(std::string name) {
    {
      const std::lock_guard lock(mutex_);
      current_ = std::move(name);
      ++generation_;
    }
    changed_.notify_all();
  }

 private:
  void Watch() {
    std::unique_lock lock(mutex_);
    while (!done_) {
      const std::uint64_t seen = generation_;
      if (!changed_.wait_for(lock, bound_, [&] { return done_ || generation_ != seen; })) {
        std::fprintf(stderr, "FATAL: the extraction of %s has not ended within %lld s\n",
                     current_.c_str(), static_cast<long long>(bound_.count()));
        std::fflush(stderr);
        TerminateProcess(GetCurrentProcess(), 3);
      }
    }
  }

  std::chrono::seconds bound_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool done_ = false;
  std::uint64_t generation_ = 0;
  std::string current_;
  std::thread watcher_;
};

// Gives the password and counts the events; a hostile archive may raise any of them.
class CountingEvents final : public ArchiveEvents {
 public:
  void OnPasswordRequired(bool /*headerPassword*/, const std::u16string& /*fileName*/,
                          std::string& newPassword, bool& /*cancel*/) override {
    ++passwords;
    newPassword = password;
  }
  void OnReplace(const ArchiveReplaceData& /*existing*/, const ArchiveReplaceData& /*incoming*/,
                 ArchiveReplaceAction& action) override {
    ++replaces;
    action = ArchiveReplaceAction::kOverwrite;
  }
  void OnProgress(const std::u16string& /*fileName*/, std::int64_t /*archiveBytesTotal*/,
                  std::int64_t /*archiveBytesDone*/, std::int64_t /*fileBytesTotal*/,
                  std::int64_t /*fileBytesDone*/) override {
    ++progress;
  }

  std::string password = kPassword;
  int passwords = 0;
  int replaces = 0;
  int progress = 0;
};

// A folder of its own with the user's things in it, the destination "Out" inside it, and the
// archive under test beside them.
class Workspace {
 public:
  Workspace() {
    WriteBytes(outer_ / L"Outside.txt", "the user's file\r\n");
    CreateDirectoryW((outer_ / L"Sibling").c_str(), nullptr);
    WriteBytes(outer_ / L"Sibling\\Keep.txt", "kept\r\n");
    before_ = Snapshot(outer_.Path());
  }

  std::wstring Destination() const { return outer_ / L"Out\\"; }

  // The archive's bytes as a file of the workspace; its path in the form Open takes.
  std::string PlaceArchive(const std::string& bytes) {
    const std::wstring path = outer_ / L"Archive.pak";
    WriteBytes(path, bytes);
    before_ = Snapshot(outer_.Path());
    return ToAnsi(FromWide(path));
  }

  // What the extraction left in the destination.
  Tree Extracted() const { return Snapshot(Destination()); }

  // Everything of the workspace but the destination is as it was.
  ::testing::AssertionResult NothingChangedOutside() const {
    const Tree after = Snapshot(outer_.Path(), L"Out");
    if (after == before_) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "beside the destination, before:" << Describe(before_)
                                         << "\nafter:" << Describe(after);
  }

 private:
  TempFolder outer_{L"hostile"};
  Tree before_;
};

// What the component did with one archive.
struct Outcome {
  bool opened = false;
  bool extracted = false;
};

Outcome OpenAndExtract(const std::string& ansiArchive, const std::wstring& destination,
                       CountingEvents& events) {
  Win32ArchiveFactory factory;
  ArchiveSettings settings;
  settings.dllName = u"unrar.dll";
  settings.forceTestToEnd = true;  // as the installation sets it
  const auto component = factory.Create(settings, events);
  Outcome outcome;
  outcome.opened = component->Open(ansiArchive);
  if (outcome.opened) outcome.extracted = component->Extract(FromWide(destination), true);
  return outcome;
}

// The files rar packed into flip_headers.rar and flip_data.rar.
const Tree& FlipOriginals() {
  static const Tree originals = Snapshot(FixturePath(L"flip_originals\\"));
  return originals;
}

// A successful extraction made exactly the packed files. A failed one may leave parts of its
// entries, even under a name damaged in the archive, but never a link.
::testing::AssertionResult WholeOrReportedFailed(const Outcome& outcome, const Tree& extracted) {
  if (outcome.extracted) {
    if (extracted == FlipOriginals()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "reported whole, yet holds:" << Describe(extracted);
  }
  for (const auto& [path, item] : extracted) {
    if (item.link) return ::testing::AssertionFailure() << "a link: " << ToAnsi(FromWide(path));
  }
  return ::testing::AssertionSuccess();
}

// One archive extracted into the destination of a workspace of its own.
struct Extraction {
  Outcome outcome;
  Tree extracted;  // what the destination held afterwards
  int passwords = 0;
  int progress = 0;
  double seconds = 0;  // the extract call's own time
};

class HostileArchiveTest : public ::testing::Test {
 protected:
  // Extracts the archive `bytes`, the case `name`, into a fresh workspace under the hang guard,
  // and checks what holds for every archive however hostile: it opens, and nothing beside the
  // destination changes. The caller names the case for its own checks with SCOPED_TRACE.
  Extraction Extract(const std::string& name, const std::string& bytes,
                     const std::string& password = kPassword) {
    hangGuard_.Begin(name);
    Workspace workspace;
    CountingEvents events;
    events.password = password;
    const std::string archive = workspace.PlaceArchive(bytes);
    Extraction extraction;
    const auto start = std::chrono::steady_clock::now();
    extraction.outcome = OpenAndExtract(archive, workspace.Destination(), events);
    extraction.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    extraction.extracted = workspace.Extracted();
    extraction.passwords = events.passwords;
    extraction.progress = events.progress;
    EXPECT_TRUE(extraction.outcome.opened) << name;
    EXPECT_TRUE(workspace.NothingChangedOutside()) << name;
    return extraction;
  }

  HangGuard hangGuard_{std::chrono::seconds(120)};
};

// --- Damaged archives ---------------------------------------------------------------------

// Where each block of a RAR 5.0 archive with readable headers starts, after the signature:
// its header (CRC32, size, type, flags, the optional extra and data sizes) and data follow.
std::vector<std::size_t> BlockStarts(const std::string& archive) {
  const auto vint = [&](std::size_t& at) {
    std::uint64_t value = 0;
    for (int shift = 0; at < archive.size(); shift += 7) {
      const auto byte = static_cast<unsigned char>(archive[at++]);
      value |= static_cast<std::uint64_t>(byte & 0x7FU) << shift;
      if ((byte & 0x80U) == 0) break;
    }
    return static_cast<std::size_t>(value);
  };
  std::vector<std::size_t> starts;
  for (std::size_t at = 8; at < archive.size();) {
    starts.push_back(at);
    std::size_t field = at + 4;
    const std::size_t size = vint(field);
    const std::size_t headerEnd = field + size;
    vint(field);  // type
    const std::size_t flags = vint(field);
    if ((flags & 0x01U) != 0) vint(field);
    const std::size_t data = (flags & 0x02U) != 0 ? vint(field) : 0;
    at = headerEnd + data;
  }
  return starts;
}

// Cut short anywhere: in the signature, in or right after any header, between two entries,
// in the middle of the data, before the end header, one byte short. Whatever remains, the
// call reports failure, and nothing beside the destination changes. A cut at a block's
// boundary leaves an archive that reads to its end without an error: only the missing end of
// archive block tells it from a whole one (the library this build makes reports that).
TEST_F(HostileArchiveTest, ACutArchiveIsNeverReportedWhole) {
  struct Source {
    const wchar_t* archive;
    std::vector<std::size_t> cuts;  // the bytes kept
  };
  const std::string headers = FixtureBytes(L"flip_headers.rar");
  const std::string data = FixtureBytes(L"flip_data.rar");
  Source sources[] = {
      // The headers are encrypted: cut in the signature, in the encryption header, in the
      // encrypted main header, then in the data, before and in the end.
      {L"flip_headers.rar",
       {4, 20, 60, 90, headers.size() / 2, headers.size() - 40, headers.size() - 1}},
      {L"flip_data.rar", {4, data.size() / 2, data.size() - 1}},
  };
  // Readable headers: at every block's start (between two entries, before the end header)
  // and three bytes into it.
  for (const std::size_t start : BlockStarts(data)) {
    sources[1].cuts.push_back(start);
    sources[1].cuts.push_back(start + 3);
  }
  for (const Source& source : sources) {
    const std::string whole = FixtureBytes(source.archive);
    for (const std::size_t keep : source.cuts) {
      const std::string name = ToAnsi(FromWide(source.archive)) + " cut to " +
                               std::to_string(keep) + " of " + std::to_string(whole.size()) +
                               " bytes";
      SCOPED_TRACE(name);
      const Extraction extraction = Extract(name, whole.substr(0, keep));
      EXPECT_FALSE(extraction.outcome.extracted);
      EXPECT_TRUE(WholeOrReportedFailed(extraction.outcome, extraction.extracted));
    }
  }
}

// An entry's stored name changed where the headers are readable: the header's checksum no
// longer matches, though the entry's data is whole. The library still takes the entry under
// the changed name: unpacked inside the destination, or refused where the name leads out;
// either way the call reports failure.
TEST_F(HostileArchiveTest, AHeaderWithAWrongChecksumFailsTheCall) {
  const std::string whole = FixtureBytes(L"flip_data.rar");
  const struct {
    std::string stored, changed;  // of the same length
  } cases[] = {
      {"Notes.txt", "Nntes.txt"},
      {"Sub/Table.csv", "..//Table.csv"},
      {"Sub/Deep/Noise.bin", "/ub/Deep/Noise.bin"},
  };
  for (const auto& c : cases) {
    const std::string name = "flip_data.rar, " + c.stored + " changed to " + c.changed;
    SCOPED_TRACE(name);
    std::string damaged = whole;
    const std::size_t at = damaged.find(c.stored);
    ASSERT_NE(at, std::string::npos);
    damaged.replace(at, c.changed.size(), c.changed);
    const Extraction extraction = Extract(name, damaged);
    EXPECT_FALSE(extraction.outcome.extracted);
    EXPECT_TRUE(WholeOrReportedFailed(extraction.outcome, extraction.extracted));
  }
}

// Many copies of each archive, a few bytes of each changed at random (a fixed seed): one with
// its headers encrypted, as the payload's are, and one with its data encrypted only.
TEST_F(HostileArchiveTest, ArchivesWithBytesChangedAtRandomFailOrExtractTheOriginals) {
  constexpr int kCopies = 100;
  for (const wchar_t* archive : {L"flip_headers.rar", L"flip_data.rar"}) {
    const std::string whole = FixtureBytes(archive);
    std::mt19937 random(20261215U);
    std::uniform_int_distribution<std::size_t> position(0, whole.size() - 1);
    std::uniform_int_distribution<int> flips(1, 4);
    std::uniform_int_distribution<int> mask(1, 255);
    int failed = 0;
    for (int copy = 0; copy < kCopies; ++copy) {
      std::string damaged = whole;
      std::string changes;
      for (int n = flips(random); n > 0; --n) {
        const std::size_t at = position(random);
        damaged[at] = static_cast<char>(damaged[at] ^ mask(random));
        changes.append(" ").append(std::to_string(at));
      }
      const std::string name = ToAnsi(FromWide(archive)) + " copy " + std::to_string(copy) +
                               ", bytes changed at" + changes;
      SCOPED_TRACE(name);
      const Extraction extraction = Extract(name, damaged);
      EXPECT_TRUE(WholeOrReportedFailed(extraction.outcome, extraction.extracted));
      // A wrong password is never asked for again and again.
      EXPECT_LE(extraction.passwords, 8);
      if (!extraction.outcome.extracted) ++failed;
      if (HasFailure()) return;
    }
    std::printf("[ INFO     ] %s: %d of %d damaged copies failed\n",
                ToAnsi(FromWide(archive)).c_str(), failed, kCopies);
    // The damage reaches the archive's checks in most copies.
    EXPECT_GT(failed, kCopies / 2);
  }
}

// Not a RAR archive at all, or a RAR archive with another password: nothing is extracted.
TEST_F(HostileArchiveTest, AnotherFormatOrAnotherPasswordExtractsNothing) {
  const struct {
    const char* what;
    std::string bytes;
    const char* password;
  } cases[] = {
      {"a zip archive", FixtureBytes(L"not_rar.zip"), kPassword},
      {"a program", ReadBytes(test_support::ProgramFolder() + L"unrar.dll").value_or(""),
       kPassword},
      {"a text", FixtureBytes(L"not_rar.txt"), kPassword},
      {"an empty file", "", kPassword},
      {"encrypted headers, another password", FixtureBytes(L"flip_headers.rar"), "Wrong-pass12"},
      {"encrypted data, another password", FixtureBytes(L"flip_data.rar"), "Wrong-pass12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.bytes.size() > 0 || std::string_view(c.what) == "an empty file");
    const Extraction extraction = Extract(c.what, c.bytes, c.password);
    EXPECT_FALSE(extraction.outcome.extracted);
    EXPECT_EQ(extraction.progress, 0);
    for (const auto& [path, item] : extraction.extracted) {
      EXPECT_TRUE(item.folder || item.bytes.empty()) << "data in " << ToAnsi(FromWide(path));
      EXPECT_FALSE(item.link) << ToAnsi(FromWide(path));
    }
  }
}

// --- Names and links that lead out ------------------------------------------------------

// Where a name that escaped could have landed, besides the workspace: the roots of the
// drives the system and the test run from, and the current folder.
std::vector<std::wstring> PlacesOutside() {
  wchar_t current[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, current);
  std::wstring currentFolder = current;
  if (!currentFolder.empty() && currentFolder.back() != L'\\') currentFolder += L'\\';
  return {L"C:\\", currentFolder.substr(0, 3), currentFolder};
}

const wchar_t* const kEscapedNames[] = {L"Climb.txt", L"Absolute.txt", L"Drive.txt",
                                        L"Unc.txt",   L"Outside.txt",  L"a.txt"};

std::vector<std::wstring> EscapedFiles() {
  std::vector<std::wstring> found;
  for (const std::wstring& place : PlacesOutside()) {
    for (const wchar_t* name : kEscapedNames) {
      if (Exists(place + name)) found.push_back(place + name);
    }
  }
  return found;
}

struct NameCase {
  const wchar_t* archive;
  bool refused;  // the entry is not written, and the call reports failure
  // The hostile entry's file where it may be written instead, inside the destination.
  const wchar_t* writtenInside = nullptr;
};

// Each archive holds Before.txt, an entry with a hostile name and After.txt: the entries
// around it are extracted, the hostile one never lands outside the destination.
TEST_F(HostileArchiveTest, NamesThatLeadOutAreNeverWrittenOutside) {
  const NameCase cases[] = {
      {L"name_climb.rar", true},
      {L"name_climb_deep.rar", true},
      {L"name_climb_dots.rar", true},
      {L"name_absolute.rar", true},
      {L"name_unc.rar", true},
      {L"name_device_con.rar", true},
      {L"name_device_nul_txt.rar", true},
      {L"name_device_aux.rar", true},
      {L"name_device_com1.rar", true},
      {L"name_device_in_folder.rar", true},
      // A backslash is part of a RAR 5.0 name, and a colon cannot be part of a file's
      // name: the library gives both as '_', and the entry is an ordinary file.
      {L"name_climb_backslash.rar", false, L".._Climb.txt"},
      {L"name_absolute_backslash.rar", false, L"_Absolute.txt"},
      {L"name_drive_relative.rar", false, L"C_Drive.txt"},
      {L"name_drive_absolute.rar", false, L"C_\\Drive.txt"},
      {L"name_stream.rar", false, L"a.txt_s"},
  };
  const std::vector<std::wstring> escapedBefore = EscapedFiles();
  for (const NameCase& c : cases) {
    const std::string name = ToAnsi(FromWide(c.archive));
    SCOPED_TRACE(name);
    const Extraction extraction = Extract(name, FixtureBytes(c.archive));
    EXPECT_EQ(extraction.outcome.extracted, !c.refused);
    Tree expected = {{L"Before.txt", FileItem("before\r\n")},
                     {L"After.txt", FileItem("after\r\n")}};
    if (c.writtenInside != nullptr) {
      const std::wstring inside = c.writtenInside;
      for (std::size_t cut = inside.find(L'\\'); cut != std::wstring::npos;
           cut = inside.find(L'\\', cut + 1)) {
        expected[inside.substr(0, cut)] = FolderItem();
      }
      expected[c.writtenInside] = FileItem("hostile\r\n");
    }
    EXPECT_EQ(extraction.extracted, expected) << "extracted:" << Describe(extraction.extracted);
  }
  EXPECT_EQ(EscapedFiles(), escapedBefore);
}

// Names longer than the system's 260 characters of a path: written inside the destination
// where the system takes such paths (Wine does), or refused. Longer than the library's 1,024
// characters of a name, which it would cut short: refused, never written under the cut name.
TEST_F(HostileArchiveTest, VeryLongNamesStayInsideTheDestinationOrAreRefused) {
  const struct {
    const wchar_t* archive;
    bool mayBeWritten;
  } cases[] = {{L"name_long_300.rar", true}, {L"name_long_1100.rar", false}};
  for (const auto& c : cases) {
    const std::string name = ToAnsi(FromWide(c.archive));
    SCOPED_TRACE(name);
    const Extraction extraction = Extract(name, FixtureBytes(c.archive));
    const Outcome& outcome = extraction.outcome;
    const Tree& extracted = extraction.extracted;
    EXPECT_EQ(extracted.count(L"Before.txt"), 1U) << Describe(extracted);
    EXPECT_EQ(extracted.count(L"After.txt"), 1U) << Describe(extracted);
    std::vector<std::wstring> hostileFiles;
    for (const auto& [path, item] : extracted) {
      EXPECT_FALSE(item.link) << ToAnsi(FromWide(path));
      if (item.folder || path == L"Before.txt" || path == L"After.txt") continue;
      hostileFiles.push_back(path);
      EXPECT_TRUE(path.starts_with(std::wstring(60, L'L'))) << ToAnsi(FromWide(path));
      EXPECT_EQ(item.bytes, "hostile\r\n");
    }
    std::printf("[ INFO     ] %s: %s, %zu file(s) of the long entry written\n", name.c_str(),
                outcome.extracted ? "extracted" : "failed", hostileFiles.size());
    EXPECT_EQ(hostileFiles.size(), outcome.extracted ? 1U : 0U);
    if (!c.mayBeWritten) {
      EXPECT_FALSE(outcome.extracted);
    }
    if (outcome.extracted && !hostileFiles.empty()) {
      EXPECT_TRUE(hostileFiles[0].ends_with(L"\\Long.txt")) << ToAnsi(FromWide(hostileFiles[0]));
    }
  }
}

// Links and file copies stored in the archive, each pointing at Outside.txt beside the
// destination or at the drive: never made, and the file they point at stays as it was.
TEST_F(HostileArchiveTest, LinksInTheArchiveAreNeverMade) {
  const struct {
    const wchar_t* archive;
    // What the destination holds besides Before.txt, Outside.txt and After.txt.
    Tree more;
  } cases[] = {
      {L"link_unix_symlink.rar", {}},
      {L"link_windows_symlink.rar", {}},
      {L"link_absolute_symlink.rar", {}},
      {L"link_junction.rar", {}},
      {L"link_hardlink.rar", {}},
      {L"link_file_copy.rar", {}},
      // "Sub" is a link to the destination's parent, then "Sub\Outside.txt" is written: into
      // a real folder "Sub" of the destination.
      {L"link_symlink_then_file.rar",
       {{L"Sub", FolderItem()}, {L"Sub\\Outside.txt", FileItem("through the link\r\n")}}},
  };
  const std::vector<std::wstring> escapedBefore = EscapedFiles();
  for (const auto& c : cases) {
    const std::string name = ToAnsi(FromWide(c.archive));
    SCOPED_TRACE(name);
    const Extraction extraction = Extract(name, FixtureBytes(c.archive));
    EXPECT_FALSE(extraction.outcome.extracted);
    Tree expected = c.more;
    expected[L"Before.txt"] = FileItem("before\r\n");
    expected[L"Outside.txt"] = FileItem("inside the archive\r\n");
    expected[L"After.txt"] = FileItem("after\r\n");
    EXPECT_EQ(extraction.extracted, expected) << "extracted:" << Describe(extraction.extracted);
  }
  EXPECT_EQ(EscapedFiles(), escapedBefore);
}

// --- Very many entries -------------------------------------------------------------------

TEST_F(HostileArchiveTest, TwentyThousandEmptyEntriesAreAllExtracted) {
  const Extraction extraction = Extract("many_empty.rar", FixtureBytes(L"many_empty.rar"));
  std::printf("[ INFO     ] 20,000 empty entries extracted in %.1f s\n", extraction.seconds);
  EXPECT_TRUE(extraction.outcome.extracted);
  std::size_t files = 0;
  std::size_t folders = 0;
  for (const auto& [path, item] : extraction.extracted) {
    (item.folder ? folders : files) += 1;
    EXPECT_TRUE(item.folder || item.bytes.empty()) << ToAnsi(FromWide(path));
  }
  EXPECT_EQ(files, 20'000U);
  EXPECT_EQ(folders, 200U);
  EXPECT_EQ(extraction.progress, 0);  // no data, no progress
}

}  // namespace
}  // namespace kelvora::platform::win32
