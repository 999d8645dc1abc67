// The path routines: folder and name parts, the trailing backslash, ASCII upper case.
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "lib/path_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using kelvora::fuzz::Require;
  namespace lib = kelvora::lib;
  const std::u16string path = kelvora::fuzz::Utf16(data, size);
  // The folder part and the name part make up the whole path.
  Require(lib::ExtractFilePath(path) + lib::ExtractFileName(path) == path);
  const std::u16string ended = lib::IncludeTrailingBackslash(path);
  Require(!ended.empty() && ended.back() == u'\\');
  Require(lib::IncludeTrailingBackslash(ended) == ended);
  const std::u16string upper = lib::AsciiUpper(path);
  Require(upper.size() == path.size());
  Require(lib::AsciiEqualIgnoringCase(upper, path));
  Require(lib::AsciiUpper(upper) == upper);
  return 0;
}
