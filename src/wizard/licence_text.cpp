/*
 * Loads a licence file in three steps: the whole file is read as bytes, decoded to UTF-16 and cut
 * into lines, so the splitting does not depend on the file's encoding.
 */
#include "wizard/licence_text.h"

#include "platform/utf.h"

namespace kelvora::wizard {
namespace {

std::u16string DecodeUtf16(std::string_view bytes, bool bigEndian) {
  std::u16string text;
  text.reserve(bytes.size() / 2);
  // An odd last byte is dropped: 5 bytes give 2 characters.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    // Without the unsigned casts, a byte from 0x80 up could be sign-extended and overwrite the
    // other half of the character.
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    text.push_back(
        static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first));
  }
  return text;
}

}  // namespace

std::u16string DecodeLicenceBytes(std::string_view bytes, const platform::TextFiles& files) {
  if (bytes.starts_with("\xFF\xFE")) return DecodeUtf16(bytes.substr(2), false);
  if (bytes.starts_with("\xFE\xFF")) return DecodeUtf16(bytes.substr(2), true);
  if (bytes.starts_with("\xEF\xBB\xBF")) return platform::Utf8ToUtf16(bytes.substr(3));
  return files.DecodeAnsi(bytes);
}

std::vector<std::u16string> SplitLines(std::u16string_view text) {
  std::vector<std::u16string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of(u"\r\n", start);
    // A last line without a line break still counts; a final break adds no empty line.
    if (end == std::u16string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
    // CR LF counts as one break, so "a", CR LF, CR LF, "b" gives three lines with an empty one
    // between.
    if (text[end] == u'\r' && start < text.size() && text[start] == u'\n') ++start;
  }
  return lines;
}

std::vector<std::u16string> LoadLicenceLines(const std::u16string& path,
                                             const platform::TextFiles& files) {
  const std::optional<std::string> bytes = files.ReadAllBytes(path);
  if (!bytes) return {};
  return SplitLines(DecodeLicenceBytes(*bytes, files));
}

}  // namespace kelvora::wizard
