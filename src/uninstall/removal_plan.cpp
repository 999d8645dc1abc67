/*
 * Sorts list entries into files and folders to remove and entries to leave alone, without touching
 * the disk. PlanRemoval takes each entry's place from AllowedPlaces, and one set of upper-cased
 * paths, shared by files, folders and the uninstaller's own files, keeps out repeats. Folders are
 * ordered last, once all are known.
 */
#include "uninstall/removal_plan.h"

#include <algorithm>
#include <optional>
#include <set>

#include "lib/path_text.h"

namespace kelvora::uninstall {
namespace {

std::size_t Depth(const std::u16string& path) {
  return static_cast<std::size_t>(std::count(path.begin(), path.end(), u'\\'));
}

// The folder that holds a canonical path, without its trailing backslash.
std::u16string ParentOf(const std::u16string& path) {
  const std::size_t last = path.find_last_of(u'\\');
  return last == std::u16string::npos ? std::u16string() : path.substr(0, last);
}

// Adds the canonical path once, letter case aside.
void AddOnce(std::vector<std::u16string>& paths, std::set<std::u16string>& seen,
             const std::u16string& path) {
  if (seen.insert(lib::AsciiUpper(path)).second) paths.push_back(path);
}

}  // namespace

RemovalPlan PlanRemoval(const std::vector<ListEntry>& entries, const AllowedPlaces& places,
                        const std::vector<std::u16string>& ownFiles) {
  RemovalPlan plan;
  std::set<std::u16string> seen;
  for (const std::u16string& own : ownFiles) {
    if (const std::optional<std::u16string> canonical = CanonicalPath(own)) {
      // Entered in the set but in no list, so AddOnce later passes over these files.
      seen.insert(lib::AsciiUpper(*canonical));
    }
  }
  for (const ListEntry& entry : entries) {
    const Place place = places.Judge(entry.path);
    if (place == Place::kSystemFolder) {
      ++plan.systemFolderEntries;
      continue;
    }
    const bool folder = entry.kind == EntryKind::kFolder;
    if (place == Place::kInstallFolder && folder) {
      plan.installFolderListed = true;
      continue;
    }
    // A file entry that names the installation folder itself also ends up here.
    if (place != Place::kInside) {
      plan.outside.push_back(entry.path);
      continue;
    }
    // The value is there: Judge answers kInside only for a path that has a canonical form.
    const std::u16string canonical = *CanonicalPath(entry.path);
    AddOnce(folder ? plan.folders : plan.files, seen, canonical);
    // With "C:\APP" as installation folder, "C:\APP\A\B\F" adds "C:\APP\A\B" and "C:\APP\A", then
    // stops at "C:\APP".
    for (std::u16string above = ParentOf(canonical); places.IsInInstallFolder(above);
         above = ParentOf(above)) {
      AddOnce(plan.folders, seen, above);
    }
  }
  std::stable_sort(
      plan.folders.begin(), plan.folders.end(),
      [](const std::u16string& a, const std::u16string& b) { return Depth(a) > Depth(b); });
  return plan;
}

}  // namespace kelvora::uninstall
