#pragma once

// Folders of a test: the test program's own, and temporary ones that go with their owner.
#include <source_location>
#include <string>
#include <string_view>

namespace kelvora::test_support {

// The folder holding the running test program, with a trailing backslash: the build puts the
// programs under test, the helper programs and unrar.dll beside the test programs. Throws
// StepError when the system does not tell.
std::wstring ProgramFolder(std::source_location where = std::source_location::current());

// A new, empty folder of its own under the system's temporary folder (GetTempPathW), removed
// with everything in it when its owner goes. Move-only.
class TempFolder {
 public:
  // The folder's name is UniqueToken(prefix). Throws StepError naming the caller's line when
  // the folder cannot be made.
  explicit TempFolder(std::wstring_view prefix = L"kelvora",
                      std::source_location where = std::source_location::current());
  TempFolder(TempFolder&& other) noexcept;
  TempFolder& operator=(TempFolder&& other) noexcept;
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();

  // The folder, with a trailing backslash.
  const std::wstring& Path() const { return path_; }
  // A path inside the folder: Path() followed by `name` as it is.
  std::wstring operator/(std::wstring_view name) const { return path_ + std::wstring(name); }

 private:
  std::wstring path_;
};

// A drive letter from Q to Y that the system does not map (in a Wine prefix: a letter without
// an entry in its dosdevices). Throws StepError when each of them is mapped.
wchar_t MissingDriveLetter(std::source_location where = std::source_location::current());

// Removes `folder` with everything in it. A program that has just ended may hold its
// executable a moment longer, so removal retries for about a second before it gives up and
// leaves the folder to the system's cleanup (each test run has a new Wine prefix). Never
// throws, as it runs in tear-downs.
void RemoveFolderTree(const std::wstring& folder) noexcept;

}  // namespace kelvora::test_support
