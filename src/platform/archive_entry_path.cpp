#include "platform/archive_entry_path.h"

#include <array>
#include <string_view>

namespace kelvora::platform {
namespace {

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

char16_t AsciiUpper(char16_t c) {
  return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

bool EqualsIgnoringAsciiCase(std::u16string_view text, std::u16string_view upper) {
  if (text.size() != upper.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (AsciiUpper(text[i]) != upper[i]) return false;
  }
  return true;
}

// The system strips trailing spaces and dots from a name before it looks at it, so ".. " and
// "..." climb out just as ".." does; a lone "." stays where it is.
bool ClimbsOut(std::u16string_view component) {
  int dots = 0;
  for (const char16_t c : component) {
    if (c == u'.') {
      ++dots;
    } else if (c != u' ') {
      return false;
    }
  }
  return dots >= 2;
}

bool IsDeviceDigit(char16_t c) {
  // The system also takes the superscript digits one to three as port numbers.
  return (c >= u'0' && c <= u'9') || c == u'\u00b9' || c == u'\u00b2' || c == u'\u00b3';
}

// A name the system opens as a device wherever it lies ("NUL", "com1.txt", "Aux .log"): the
// part before the first dot, without trailing spaces, is the device's name.
bool NamesDevice(std::u16string_view component) {
  std::u16string_view base = component.substr(0, component.find(u'.'));
  while (!base.empty() && base.back() == u' ') base.remove_suffix(1);
  static constexpr std::array<std::u16string_view, 6> kDevices = {u"CON", u"PRN",    u"AUX",
                                                                  u"NUL", u"CONIN$", u"CONOUT$"};
  for (const std::u16string_view device : kDevices) {
    if (EqualsIgnoringAsciiCase(base, device)) return true;
  }
  if (base.size() == 4 && IsDeviceDigit(base[3])) {
    const std::u16string_view port = base.substr(0, 3);
    return EqualsIgnoringAsciiCase(port, u"COM") || EqualsIgnoringAsciiCase(port, u"LPT");
  }
  return false;
}

}  // namespace

bool StaysInsideDestination(const std::u16string& storedPath) {
  const std::u16string_view path = storedPath;
  // A leading separator also covers the "\\?\" and "\\.\" forms and network paths.
  if (path.empty() || IsSeparator(path.front())) return false;
  // Drive letters, device paths and alternate data streams all need a colon.
  if (path.find(u':') != std::u16string_view::npos) return false;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    const std::u16string_view component = path.substr(start, end - start);
    if (ClimbsOut(component) || NamesDevice(component)) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace kelvora::platform
