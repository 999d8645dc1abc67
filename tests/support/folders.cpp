/*
 * Finds the folders a test works in and cleans up after it. A TempFolder owns the folder named by
 * its path, and an empty path means it owns nothing; moves keep to this, so each folder has one
 * owner to remove it. Lookups and creation throw StepError, whereas removal gives up silently.
 */
#include "support/folders.h"

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>

#include "support/step_error.h"
#include "support/unique_token.h"

namespace kelvora::test_support {
namespace {

constexpr int kRemoveAttempts = 20;
constexpr std::chrono::milliseconds kRemoveRetryInterval{50};

std::wstring SystemTempFolder(const std::source_location& where) {
  wchar_t buffer[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(static_cast<DWORD>(std::size(buffer)), buffer);
  if (length == 0 || length > MAX_PATH) ThrowLastError("no temporary folder", where);
  return std::wstring(buffer, length);
}

}  // namespace

wchar_t MissingDriveLetter(std::source_location where) {
  const DWORD drives = GetLogicalDrives();
  for (wchar_t letter = L'Q'; letter <= L'Y'; ++letter) {
    // Bit 0 stands for A, so Q is tested at bit 16.
    if ((drives & (1U << (letter - L'A'))) == 0) return letter;
  }
  throw StepError("every drive letter from Q to Y is mapped", 0, where);
}

std::wstring ProgramFolder(std::source_location where) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) ThrowLastError("cannot read the test program's path", where);
    // A full buffer means the path was cut short, so only a smaller length is accepted; otherwise
    // the buffer doubles, from 260 to 520 characters and on.
    if (length < path.size()) {
      path.resize(length);
      path.erase(path.find_last_of(L'\\') + 1);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

TempFolder::TempFolder(std::wstring_view prefix, std::source_location where) {
  const std::wstring base = SystemTempFolder(where);
  // A folder of the same name may be left from a crashed run whose process id came again:
  // the next number is tried then.
  for (;;) {
    std::wstring candidate = base + UniqueToken(prefix) + L"\\";
    // Creation fails on an existing folder, so success proves this one is new.
    if (CreateDirectoryW(candidate.c_str(), nullptr)) {
      path_ = std::move(candidate);
      return;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
      ThrowLastError("cannot create a temporary folder", where);
    }
  }
}

TempFolder::TempFolder(TempFolder&& other) noexcept : path_(std::exchange(other.path_, {})) {}

TempFolder& TempFolder::operator=(TempFolder&& other) noexcept {
  if (this != &other) {
    // The folder owned so far is removed first, as its path is about to be overwritten.
    RemoveFolderTree(path_);
    path_ = std::exchange(other.path_, {});
  }
  return *this;
}

TempFolder::~TempFolder() { RemoveFolderTree(path_); }

void RemoveFolderTree(const std::wstring& folder) noexcept {
  if (folder.empty()) return;
  std::wstring trimmed = folder;
  while (trimmed.size() > 1 && trimmed.back() == L'\\') trimmed.pop_back();
  const std::filesystem::path path(trimmed);
  for (int attempt = 0; attempt < kRemoveAttempts; ++attempt) {
    std::error_code error;
    // A folder already gone is no error here, so the first attempt then ends the loop without a
    // pause.
    std::filesystem::remove_all(path, error);
    if (!error && !std::filesystem::exists(path, error)) return;
    std::this_thread::sleep_for(kRemoveRetryInterval);
  }
}

}  // namespace kelvora::test_support
