// The rule of which stored archive paths may be written: nothing outside the destination.
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "platform/archive_entry_path.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using kelvora::fuzz::Require;
  const std::u16string stored = kelvora::fuzz::Utf16(data, size);
  if (!kelvora::platform::StaysInsideDestination(stored)) return 0;
  // An accepted path is relative, has no drive, device or stream part, and never climbs: a
  // walk over its components never goes above the destination.
  Require(!stored.empty() && stored.front() != u'\\' && stored.front() != u'/');
  Require(stored.find(u':') == std::u16string::npos);
  // No component is a way up: the system strips trailing blanks and dots from a name, so a
  // name of two dots or more and nothing else but blanks climbs like "..".
  std::u16string component;
  const auto check = [&] {
    std::size_t dots = 0;
    bool onlyDotsAndBlanks = true;
    for (const char16_t c : component) {
      if (c == u'.')
        ++dots;
      else if (c != u' ')
        onlyDotsAndBlanks = false;
    }
    Require(!(onlyDotsAndBlanks && dots >= 2));
    component.clear();
  };
  for (const char16_t c : stored) {
    if (c == u'\\' || c == u'/')
      check();
    else
      component.push_back(c);
  }
  check();
  return 0;
}
