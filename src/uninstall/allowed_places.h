#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora::uninstall {

// The path in the one form the uninstaller acts on: a drive letter, ":\", and names separated
// by single backslashes, without a trailing backslash (except for a drive's root). Nothing
// when the path is not of that form or holds anything the system would read otherwise than
// it is written: "." or ".." as a name, a name ending in a dot or a blank (the system drops
// them), a second colon (a stream), "\\?\" or "\\server" prefixes, forward slashes, wildcard
// and reserved characters, control characters, empty names.
std::optional<std::u16string> CanonicalPath(std::u16string_view path);

// True when both paths name the same place, letter case aside (ASCII letters only: a
// difference in other letters makes them different, which errs on the side of removing less).
bool SamePath(std::u16string_view a, std::u16string_view b);

enum class Place : std::uint8_t {
  kInside,         // strictly inside one of the places setup writes
  kInstallFolder,  // the installation folder itself
  kSystemFolder,   // in the system folder: the shared capture components, never removed
  kOutside,        // anywhere else, or not a usable path at all
};

// Where setup writes: the installation folder, the all-users desktop, the user's desktop, the
// user's programs folder and the all-users programs folder (the program group of a run as the
// local system account). Roots that are empty or not usable paths are left out.
class AllowedPlaces {
 public:
  AllowedPlaces(std::u16string_view installDir, const std::vector<std::u16string>& otherRoots,
                std::u16string_view systemDir);

  Place Judge(std::u16string_view path) const;
  // True for a path strictly inside the installation folder.
  bool IsInInstallFolder(std::u16string_view path) const;

 private:
  std::optional<std::u16string> installDir_;  // upper-cased canonical forms
  std::vector<std::u16string> roots_;
  std::optional<std::u16string> systemDir_;
};

}  // namespace kelvora::uninstall
