/*
 * Cuts paths into folder and file name and compares text by ASCII letter case alone. Both
 * extractors cut at the same index, so folder and name joined give the path back unchanged.
 */
#include "lib/path_text.h"

#include <algorithm>

namespace kelvora::lib {
namespace {

std::size_t AfterLastDelimiter(std::u16string_view path) {
  const auto pos = path.find_last_of(u"\\:");
  // The index just past the delimiter: 7 for "C:\Dir\a.exe", 2 for "C:a.exe", 0 for "a.exe". A
  // forward slash does not count.
  return pos == std::u16string_view::npos ? 0 : pos + 1;
}

}  // namespace

std::u16string ExtractFilePath(std::u16string_view path) {
  return std::u16string(path.substr(0, AfterLastDelimiter(path)));
}

std::u16string ExtractFileName(std::u16string_view path) {
  return std::u16string(path.substr(AfterLastDelimiter(path)));
}

std::u16string IncludeTrailingBackslash(std::u16string_view path) {
  std::u16string result(path);
  // An empty path becomes a lone backslash, so callers to whom empty means unknown must test
  // before calling.
  if (result.empty() || result.back() != u'\\') result.push_back(u'\\');
  return result;
}

std::u16string AsciiUpper(std::u16string_view text) {
  std::u16string result(text);
  std::transform(result.begin(), result.end(), result.begin(), [](char16_t c) {
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
  });
  return result;
}

bool AsciiEqualIgnoringCase(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && AsciiUpper(a) == AsciiUpper(b);
}

}  // namespace kelvora::lib
