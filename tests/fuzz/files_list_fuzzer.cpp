// The installed-files list and the bytes of FList.txt.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "install/files_list_file.h"
#include "install/installed_files.h"
#include "lib/path_text.h"

namespace {

class AsciiCollation final : public kelvora::platform::Collation {
 public:
  int CompareIgnoringCase(std::u16string_view a, std::u16string_view b) const override {
    const std::u16string ua = kelvora::lib::AsciiUpper(a);
    const std::u16string ub = kelvora::lib::AsciiUpper(b);
    return ua < ub ? -1 : (ua == ub ? 0 : 1);
  }
  // The upper-case code units, most significant byte first.
  std::string SortKey(std::u16string_view text) const override {
    std::string key;
    for (const char16_t unit : kelvora::lib::AsciiUpper(text)) {
      key.push_back(static_cast<char>(unit >> 8));
      key.push_back(static_cast<char>(unit & 0xFF));
    }
    return key;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using kelvora::fuzz::Require;
  const AsciiCollation collation;
  kelvora::install::InstalledFiles list(collation);
  // One entry per line of the input; line breaks cannot be part of a path.
  std::u16string entry;
  std::size_t lines = 0;
  for (const char16_t c : kelvora::fuzz::Utf16(data, size) + u"\n") {
    if (c != u'\n') {
      if (c != u'\r') entry.push_back(c);
      continue;
    }
    ++lines;
    list.Add(entry);
    Require(list.IndexOf(entry).has_value());
    entry.clear();
  }
  // Sorted without regard to case, no two alike.
  const auto& entries = list.Entries();
  for (std::size_t i = 1; i < entries.size(); ++i) {
    Require(collation.CompareIgnoringCase(entries[i - 1], entries[i]) < 0);
  }
  Require(entries.size() <= lines);
  // The file: the mark, then every entry and CR LF, in UTF-16 LE.
  const std::string bytes = kelvora::install::FilesListBytes(list);
  std::size_t expected = 2;
  for (const auto& e : entries) expected += 2 * (e.size() + 2);
  Require(bytes.size() == expected);
  Require(bytes.compare(0, 2, "\xFF\xFE", 2) == 0);
  return 0;
}
