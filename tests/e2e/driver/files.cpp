#include "driver/files.h"

#include <windows.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <utility>

#include "driver/driver_error.h"

namespace kelvora::e2e {
namespace {

// A program that has just ended may hold its executable a moment longer; removal retries
// for about a second before it gives up (and leaves the folder to the system's cleanup).
constexpr int kRemoveAttempts = 20;
constexpr std::chrono::milliseconds kRemoveRetryInterval{50};

std::filesystem::path SystemTempFolder() {
  wchar_t buffer[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(static_cast<DWORD>(std::size(buffer)), buffer);
  if (length == 0 || length > MAX_PATH) ThrowLastError("no temporary folder");
  return std::filesystem::path(std::wstring(buffer, length));
}

}  // namespace

std::filesystem::path ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) ThrowLastError("cannot read the program's path");
    if (length < path.size()) {
      path.resize(length);
      return std::filesystem::path(path).parent_path();
    }
    path.resize(path.size() * 2);
  }
}

TempFolder::TempFolder(std::wstring_view prefix) {
  static std::atomic<unsigned> counter{0};
  const std::filesystem::path base = SystemTempFolder();
  // Process id and a counter keep names apart; the tick count keeps a reused process id from
  // meeting a folder a crashed run left behind.
  for (;;) {
    std::wstring name(prefix);
    name += L'-' + std::to_wstring(GetCurrentProcessId()) + L'-' + std::to_wstring(++counter) +
            L'-' + std::to_wstring(GetTickCount64());
    const std::filesystem::path candidate = base / name;
    if (CreateDirectoryW(candidate.c_str(), nullptr)) {
      path_ = candidate;
      return;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) ThrowLastError("cannot create a temporary folder");
  }
}

TempFolder::TempFolder(TempFolder&& other) noexcept : path_(std::exchange(other.path_, {})) {}

TempFolder& TempFolder::operator=(TempFolder&& other) noexcept {
  if (this != &other) {
    Remove();
    path_ = std::exchange(other.path_, {});
  }
  return *this;
}

TempFolder::~TempFolder() { Remove(); }

void TempFolder::Remove() noexcept {
  if (path_.empty()) return;
  for (int attempt = 0; attempt < kRemoveAttempts; ++attempt) {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
    if (!error && !std::filesystem::exists(path_, error)) break;
    std::this_thread::sleep_for(kRemoveRetryInterval);
  }
  path_.clear();
}

void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw DriverError("cannot write " + Utf8(file.wstring()), 0);
}

}  // namespace kelvora::e2e
