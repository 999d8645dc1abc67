/*
 * Turns the bytes of an installed-files list into entries and sets aside the lines it cannot use.
 * ReadFilesList checks the mark and the length before decoding, and a failure of either returns no
 * entries, only the state. Otherwise it splits the text at each CR LF, and AddLine sorts every
 * line by its first character.
 */
#include "uninstall/files_list_reader.h"

namespace kelvora::uninstall {
namespace {

std::u16string DecodeUtf16Le(std::string_view bytes) {
  std::u16string text;
  text.reserve(bytes.size() / 2);
  for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
    const auto low = static_cast<unsigned char>(bytes[at]);
    const auto high = static_cast<unsigned char>(bytes[at + 1]);
    // The low byte comes first: 2F 00 gives 0x002F, which is "/".
    text.push_back(static_cast<char16_t>(low | (high << 8)));
  }
  return text;
}

void AddLine(FilesList& list, std::u16string line) {
  if (line.empty()) return;
  if (line.front() == u'/' || line.front() == u'\\') {
    const EntryKind kind = line.front() == u'/' ? EntryKind::kFile : EntryKind::kFolder;
    list.entries.push_back({kind, line.substr(1)});
    return;
  }
  list.damaged.push_back(std::move(line));
}

}  // namespace

FilesList ReadFilesList(std::string_view bytes) {
  FilesList list;
  if (bytes.size() < 2 || bytes[0] != '\xFF' || bytes[1] != '\xFE') {
    list.state = ListState::kNoByteOrderMark;
    return list;
  }
  if (bytes.size() % 2 != 0) {
    list.state = ListState::kOddLength;
    return list;
  }
  const std::u16string text = DecodeUtf16Le(bytes.substr(2));
  std::size_t start = 0;
  for (std::size_t end = text.find(u"\r\n"); end != std::u16string::npos;
       end = text.find(u"\r\n", start)) {
    AddLine(list, text.substr(start, end - start));
    start = end + 2;
  }
  // Text left after the last CR LF skips AddLine, so even a kind mark cannot make it an entry.
  if (start < text.size()) list.damaged.push_back(text.substr(start));
  return list;
}

}  // namespace kelvora::uninstall
