/*
 * Gives the tests the sample product as the build made it, and copies of its payload that they may
 * damage. The archive listing and the product names are read from disk on first use and then
 * shared for the life of the program. SampleSourceOf leads from a listed entry back to the file it
 * was packed from, and SampleProductFiles goes the other way, from the product folder to paths in
 * the archives' form. PayloadCopy's changing methods rewrite files in its own temporary folder, so
 * the built payload stays as it was.
 */
#include "sample_payload.h"

#include <windows.h>

#include <filesystem>
#include <sstream>

#include "driver/driver_error.h"
#include "support/files.h"

namespace kelvora::e2e {
namespace {

// Where the build keeps the sample, seen from inside Wine (drive Z: is the build machine's
// root); each ends in a separator.
constexpr wchar_t kPayloadDir[] = KELVORA_PAYLOAD_DIR;
constexpr wchar_t kSampleDir[] = KELVORA_SAMPLE_DIR;
// The second place searched for a KCore.pak entry, after product/core in the sample.
constexpr wchar_t kProgramsDir[] = KELVORA_SAMPLE_PROGRAMS_DIR;
constexpr wchar_t kComponentsDir[] = KELVORA_SAMPLE_COMPONENTS_DIR;
// Written by the build beside the test program.
constexpr wchar_t kListingName[] = L"sample-archive-contents.txt";

// The first call only measures. An empty text returns early because MultiByteToWideChar fails on a
// length of zero.
std::wstring Wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring text(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
  return text;
}

std::vector<ArchiveEntry> ReadListing() {
  const std::wstring file = test_support::ProgramFolder() + kListingName;
  const std::optional<std::string> bytes = test_support::ReadBytes(file);
  if (!bytes) throw DriverError("cannot read " + Utf8(file), 0);
  std::vector<ArchiveEntry> entries;
  std::istringstream lines(*bytes);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string archive;
    std::string kind;
    std::string size;
    std::string path;
    // Fields are archive, kind, size and path, parted by tabs: "KData.pak", "F", "120",
    // "Help\Help.htm" gives a file of 120 bytes. The path is read to the end of the line, and a
    // blank line or a missing path throws.
    if (!std::getline(fields, archive, '\t') || !std::getline(fields, kind, '\t') ||
        !std::getline(fields, size, '\t') || !std::getline(fields, path)) {
      throw DriverError("a line of " + Utf8(file) + " is not an entry: " + line, 0);
    }
    entries.push_back({.archive = Wide(archive),
                       .isFile = kind == "F",
                       .size = std::stoull(size),
                       .path = Wide(path)});
  }
  // With no entries, a test that loops over them would pass without checking anything.
  if (entries.empty()) throw DriverError(Utf8(file) + " lists nothing", 0);
  return entries;
}

std::wstring Slashes(std::wstring path) {
  for (wchar_t& c : path) {
    if (c == L'\\') c = L'/';
  }
  return path;
}

// A missing file, section or key gives an empty string, which SampleProductNames relies on to tell
// what is absent.
std::wstring IniText(const std::wstring& file, const wchar_t* key) {
  wchar_t value[1024] = {};
  GetPrivateProfileStringW(L"Setup", key, L"", value, static_cast<DWORD>(std::size(value)),
                           file.c_str());
  return value;
}

}  // namespace

const std::vector<ArchiveEntry>& SampleArchiveEntries() {
  // Should ReadListing throw, the static stays uninitialized and the next call reads the listing
  // again.
  static const std::vector<ArchiveEntry> entries = ReadListing();
  return entries;
}

std::wstring SampleSourceOf(const ArchiveEntry& entry) {
  std::vector<std::wstring> candidates;
  if (entry.archive == L"CompMod.pak") {
    candidates = {kComponentsDir + Slashes(entry.path)};
  } else if (entry.archive == L"KCore.pak") {
    // The inner parentheses are needed: without them two plain character pointers would be added,
    // which does not compile. For "Help\Help.htm" the first candidate ends in
    // "product/core/Help/Help.htm", the second in "Help/Help.htm".
    candidates = {kSampleDir + (L"product/core/" + Slashes(entry.path)),
                  kProgramsDir + Slashes(entry.path)};
  } else if (entry.archive == L"KData.pak") {
    candidates = {kSampleDir + (L"product/data/" + Slashes(entry.path))};
  }
  for (const std::wstring& candidate : candidates) {
    // The first candidate that exists as a file wins. A folder entry finds none, and an unknown
    // archive name has no candidates, so both give an empty string.
    if (test_support::Exists(candidate, test_support::PathKind::kFile)) return candidate;
  }
  return {};
}

std::vector<std::wstring> SampleProductFiles(std::wstring_view part) {
  const std::filesystem::path root =
      std::filesystem::path(kSampleDir) / L"product" / std::wstring(part);
  std::vector<std::wstring> files;
  // The order of the walk is unspecified, so callers must not depend on the order of the result.
  for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
    if (!item.is_regular_file()) continue;
    std::wstring relative = item.path().lexically_relative(root).wstring();
    // Backslashes make the paths comparable with ArchiveEntry::path.
    for (wchar_t& c : relative) {
      if (c == L'/') c = L'\\';
    }
    files.push_back(relative);
  }
  return files;
}

const ProductNames& SampleProductNames() {
  static const ProductNames names = [] {
    const std::wstring file = std::wstring(kSampleDir) + L"payload/Setup.ini";
    ProductNames read{.appName = IniText(file, L"AppName"),
                      .linkExe = IniText(file, L"LinkExe"),
                      .linkName = IniText(file, L"LinkName")};
    if (read.appName.empty() || read.linkExe.empty()) {
      throw DriverError("the sample's Setup.ini names no product: " + Utf8(file), 0);
    }
    // Without a LinkName the links carry the product's name.
    if (read.linkName.empty()) read.linkName = read.appName;
    return read;
  }();
  return names;
}

PayloadCopy::PayloadCopy() : PayloadCopy(kPayloadDir) {}

PayloadCopy::PayloadCopy(const std::wstring& source) : folder_(L"kelvora-payload") {
  for (const auto& item : std::filesystem::directory_iterator(source)) {
    if (!item.is_regular_file()) continue;
    const std::wstring target = folder_ / item.path().filename().wstring();
    // TRUE makes the copy fail rather than overwrite. If this throws, folder_ is already built and
    // is destroyed with its contents.
    if (!CopyFileW(item.path().c_str(), target.c_str(), TRUE)) {
      ThrowLastError("cannot copy " + Utf8(item.path().wstring()));
    }
  }
}

void PayloadCopy::Truncate(std::wstring_view name) const {
  const std::wstring file = folder_ / name;
  const std::optional<std::string> bytes = test_support::ReadBytes(file);
  if (!bytes) throw DriverError("cannot read " + Utf8(file), 0);
  test_support::WriteBytes(file, bytes->substr(0, bytes->size() / 2));
}

// Flipping the lowest bit always yields a different byte and keeps the file's size, so only a
// check of the contents can notice it. In a file of 5 bytes it is the byte at index 2.
void PayloadCopy::ChangeOneByte(std::wstring_view name) const {
  const std::wstring file = folder_ / name;
  std::optional<std::string> bytes = test_support::ReadBytes(file);
  if (!bytes || bytes->empty()) throw DriverError("cannot read " + Utf8(file), 0);
  (*bytes)[bytes->size() / 2] ^= 0x01;
  test_support::WriteBytes(file, *bytes);
}

// Works on whole lines with their line ends, so what is kept stays byte for byte the same. A line
// "KCore.pak.Size=600" has the key "KCore.pak.Size" and is dropped, while "AppName=..." is kept.
// Letter case counts in the two endings.
void PayloadCopy::ForgetRecords() const {
  const std::wstring file = folder_ / L"Setup.ini";
  const std::optional<std::string> bytes = test_support::ReadBytes(file);
  if (!bytes) throw DriverError("cannot read " + Utf8(file), 0);
  std::string kept;
  std::size_t start = 0;
  while (start < bytes->size()) {
    std::size_t end = bytes->find('\n', start);
    // The last line may lack a line feed; it then ends with the file.
    end = end == std::string::npos ? bytes->size() : end + 1;
    const std::string line = bytes->substr(start, end - start);
    const std::string key = line.substr(0, line.find('='));
    if (!key.ends_with(".Size") && !key.ends_with(".SHA256")) kept += line;
    start = end;
  }
  // Nothing removed means setup.exe would still find whatever the file held, and the test would
  // not run on the payload it asked for.
  if (kept == *bytes) throw DriverError("the payload's Setup.ini records nothing", 0);
  test_support::WriteBytes(file, kept);
}

}  // namespace kelvora::e2e
