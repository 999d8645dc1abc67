#pragma once

// The sample product as the build ships it (target `payload`): a copy of its payload folder
// for setup.exe to run from, what its three archives hold (read back from the archives at
// build time), and where the sample keeps each file those archives carry.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/folders.h"

namespace kelvora::e2e {

// One entry of a payload archive.
struct ArchiveEntry {
  std::wstring archive;  // "CompMod.pak", "KCore.pak" or "KData.pak"
  bool isFile = false;   // else a folder
  std::uint64_t size = 0;
  std::wstring path;  // as stored: relative, with backslashes ("Help\\Help.htm")
};

// Every entry of the three archives, from the listing the build wrote beside the test program
// (tests/e2e/list_payload_archives.sh). Throws DriverError when it cannot be read.
const std::vector<ArchiveEntry>& SampleArchiveEntries();

// The file of the sample (its sources, or the sample programs and components the build made)
// that the archive entry was packed from; empty when the sample holds no such file.
std::wstring SampleSourceOf(const ArchiveEntry& entry);

// Every file of the sample's product folder `part` ("core" or "data"), relative to it, with
// backslashes: what KCore.pak and KData.pak must carry besides the built programs.
std::vector<std::wstring> SampleProductFiles(std::wstring_view part);

// The names Setup.ini of the sample payload gives the product.
struct ProductNames {
  std::wstring appName;
  std::wstring linkExe;
  std::wstring linkName;
};
const ProductNames& SampleProductNames();

// A copy of the built payload folder in a fresh temporary folder, removed with its owner.
class PayloadCopy {
 public:
  PayloadCopy();
  // A copy of the payload folder `source` (another build's).
  explicit PayloadCopy(const std::wstring& source);

  // With a trailing backslash.
  const std::wstring& Folder() const { return folder_.Path(); }
  std::wstring SetupExe() const { return folder_ / L"setup.exe"; }

  // Cuts the file `name` of the copy to half its size: an archive damaged in transfer.
  void Truncate(std::wstring_view name) const;
  // Changes one byte in the middle of the file `name` of the copy.
  void ChangeOneByte(std::wstring_view name) const;
  // Takes the sizes and digests of the payload files out of the copy's Setup.ini: the payload
  // as made by hand, which setup.exe checks for its files only.
  void ForgetRecords() const;

 private:
  test_support::TempFolder folder_;
};

}  // namespace kelvora::e2e
