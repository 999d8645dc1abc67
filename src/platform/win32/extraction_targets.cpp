#include "platform/win32/extraction_targets.h"

#include <windows.h>

#include <utility>

#include "platform/win32/wide_text.h"

namespace kelvora::platform::win32 {
namespace {

// The path as the file system compares names: without regard to letter case.
std::u16string Upper(const std::u16string& path) {
  std::wstring wide = Wide(path);
  CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
  return FromWide(wide);
}

std::u16string Parent(const std::u16string& path) {
  const auto separator = path.find_last_of(u"\\/");
  return separator == std::u16string::npos ? std::u16string() : path.substr(0, separator);
}

bool IsFolder(const std::u16string& path) {
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

ExtractionTargets::ExtractionTargets(std::u16string destination)
    : destination_(std::move(destination)) {}

bool ExtractionTargets::MayHoldFile(const std::u16string& target) {
  return ExistedBefore(Parent(target)) || written_.contains(Upper(target));
}

void ExtractionTargets::NoteFolder(const std::u16string& folder) {
  std::u16string path = folder;
  while (!path.empty() && (path.back() == u'\\' || path.back() == u'/')) path.pop_back();
  ExistedBefore(path);
}

void ExtractionTargets::NoteFileWritten(const std::u16string& target) {
  written_.insert(Upper(target));
}

bool ExtractionTargets::ExistedBefore(const std::u16string& folder) {
  const std::u16string key = Upper(folder);
  if (const auto known = folders_.find(key); known != folders_.end()) return known->second;
  // A folder inside the destination whose parent was not there cannot have been there either;
  // the destination itself, and what lies above it, are looked at.
  const bool inside = folder.size() + 1 > destination_.size();
  const bool existed = inside && !ExistedBefore(Parent(folder)) ? false : IsFolder(folder);
  folders_.emplace(key, existed);
  return existed;
}

}  // namespace kelvora::platform::win32
