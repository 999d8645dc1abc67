/*
 * Turns the installed-files list into UTF-16 text and writes it to the installation folder, using
 * the list up.
 */
#include "install/files_list_file.h"

namespace kelvora::install {
namespace {

void AppendUtf16Le(std::string& bytes, std::u16string_view text) {
  for (const char16_t unit : text) {
    // Low byte first: 0x0641 becomes 41 06.
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
}

}  // namespace

std::string FilesListBytes(const InstalledFiles& list) {
  std::string bytes = "\xFF\xFE";
  for (const std::u16string& entry : list.Entries()) {
    AppendUtf16Le(bytes, entry);
    AppendUtf16Le(bytes, u"\r\n");
  }
  return bytes;
}

void SaveInstalledFiles(std::unique_ptr<InstalledFiles>& list, const std::u16string& installDir,
                        platform::TextFiles& textFiles) {
  // Taken over before the write, so the caller's pointer is null even if that throws; the list
  // must not be null.
  const std::unique_ptr<InstalledFiles> released = std::move(list);
  const std::u16string path = installDir + kFilesListName;
  // Added before the bytes are built, or the file would lack its own entry.
  released->Add(u"/" + path);
  textFiles.WriteAllBytes(path, FilesListBytes(*released));
}

}  // namespace kelvora::install
