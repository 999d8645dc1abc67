#pragma once

// Folders and files a test lays out for the program under test.
#include <filesystem>
#include <string_view>

namespace kelvora::e2e {

// The folder of the running test program: the build puts the programs under test beside it.
std::filesystem::path ProgramFolder();

// A new, empty folder of its own under the system's temporary folder, removed with
// everything in it when its owner goes away. Move-only.
class TempFolder {
 public:
  // The folder's name starts with `prefix` and is unique among the running processes.
  explicit TempFolder(std::wstring_view prefix = L"kelvora-e2e");
  TempFolder(TempFolder&& other) noexcept;
  TempFolder& operator=(TempFolder&& other) noexcept;
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();

  const std::filesystem::path& Path() const { return path_; }

 private:
  void Remove() noexcept;

  std::filesystem::path path_;
};

// Writes `bytes` to `file` as they are. Throws DriverError on failure.
void WriteFile(const std::filesystem::path& file, std::string_view bytes);

}  // namespace kelvora::e2e
