/*
 * Brings a path into one strict spelling and judges by that text alone where it lies.
 * CanonicalPath accepts or refuses a path as a whole; SamePath and AllowedPlaces upper-case its
 * result, so plain string comparison settles every question. The constructor fixes the roots once,
 * and Judge then tests the system folder, the installation folder and the roots, in that order. A
 * refused path matches nothing and is judged outside.
 */
#include "uninstall/allowed_places.h"

#include <algorithm>

#include "lib/path_text.h"

namespace kelvora::uninstall {
namespace {

bool IsAsciiLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// Judges a single name between backslashes: "a..b" passes, while "a." and "..." fail on their last
// character.
bool IsUsableName(std::u16string_view name) {
  if (name.empty() || name == u"." || name == u"..") return false;
  if (name.back() == u'.' || name.back() == u' ') return false;
  return std::none_of(name.begin(), name.end(), [](char16_t c) {
    return c < 0x20 || std::u16string_view(u"<>:\"/|?*").find(c) != std::u16string_view::npos;
  });
}

std::optional<std::u16string> UpperCanonical(std::u16string_view path) {
  const std::optional<std::u16string> canonical = CanonicalPath(path);
  if (!canonical) return std::nullopt;
  return lib::AsciiUpper(*canonical);
}

// True when `path` lies below `root`, both upper-cased canonical forms: the root followed by
// a backslash, so that "C:\APP2\X" is not inside "C:\APP".
bool IsStrictlyInside(const std::u16string& path, const std::u16string& root) {
  // A drive's root such as "C:\" already ends in its backslash; a second one would make a prefix
  // that no canonical path starts with. Calling back() needs a non-empty root, and a canonical
  // form has at least three characters.
  const std::u16string prefix = root.back() == u'\\' ? root : root + u'\\';
  return path.size() > prefix.size() && path.starts_with(prefix);
}

}  // namespace

std::optional<std::u16string> CanonicalPath(std::u16string_view path) {
  if (path.size() < 3 || !IsAsciiLetter(path[0]) || path[1] != u':' || path[2] != u'\\') {
    return std::nullopt;
  }
  std::u16string canonical(path.substr(0, 3));
  std::u16string_view rest = path.substr(3);
  // Only one trailing backslash is forgiven: "C:\a\" becomes "C:\a", but "C:\a\\" still leaves an
  // empty last name and is refused.
  if (!rest.empty() && rest.back() == u'\\') rest.remove_suffix(1);
  if (rest.empty()) return canonical;
  bool first = true;
  for (;;) {
    const std::size_t end = rest.find(u'\\');
    const std::u16string_view name = rest.substr(0, end);
    if (!IsUsableName(name)) return std::nullopt;
    if (!first) canonical += u'\\';
    canonical += name;
    first = false;
    if (end == std::u16string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return canonical;
}

bool SamePath(std::u16string_view a, std::u16string_view b) {
  const std::optional<std::u16string> left = UpperCanonical(a);
  const std::optional<std::u16string> right = UpperCanonical(b);
  // Two refused paths are not the same place, even when their texts are equal.
  return left && right && *left == *right;
}

AllowedPlaces::AllowedPlaces(std::u16string_view installDir,
                             const std::vector<std::u16string>& otherRoots,
                             std::u16string_view systemDir)
    : installDir_(UpperCanonical(installDir)), systemDir_(UpperCanonical(systemDir)) {
  // A drive's root is never a place of its own: everything would be inside it.
  if (installDir_ && installDir_->size() <= 3) installDir_.reset();
  // The installation folder is a root too, so the search in Judge covers it without a case of its
  // own.
  if (installDir_) roots_.push_back(*installDir_);
  for (const std::u16string& root : otherRoots) {
    const std::optional<std::u16string> canonical = UpperCanonical(root);
    if (canonical && canonical->size() > 3) roots_.push_back(*canonical);
  }
}

Place AllowedPlaces::Judge(std::u16string_view path) const {
  const std::optional<std::u16string> canonical = UpperCanonical(path);
  if (!canonical) return Place::kOutside;
  // The shared components come first: whatever else holds the system folder, nothing in it
  // is removed.
  if (systemDir_ && IsStrictlyInside(*canonical, *systemDir_)) return Place::kSystemFolder;
  if (installDir_ && *canonical == *installDir_) return Place::kInstallFolder;
  if (std::any_of(roots_.begin(), roots_.end(),
                  [&](const std::u16string& root) { return IsStrictlyInside(*canonical, root); })) {
    return Place::kInside;
  }
  // The other roots themselves end here, since a root is not strictly inside itself.
  return Place::kOutside;
}

bool AllowedPlaces::IsInInstallFolder(std::u16string_view path) const {
  const std::optional<std::u16string> canonical = UpperCanonical(path);
  // Judge is asked as well because a path in the installation folder may also be in the system
  // folder, which rules it out.
  return canonical && installDir_ && IsStrictlyInside(*canonical, *installDir_) &&
         Judge(path) == Place::kInside;
}

}  // namespace kelvora::uninstall
