#pragma once

#include <memory>
#include <string>

#include "install/installed_files.h"
#include "platform/text_files.h"

namespace kelvora::install {

inline constexpr char16_t kFilesListName[] = u"FList.txt";

// The list as the file holds it: FF FE, then every entry in the list's order followed by
// CR LF, in UTF-16 little-endian.
std::string FilesListBytes(const InstalledFiles& list);

// Lists the file itself, writes InstallDir + "FList.txt" and releases the list whether or not
// the file could be written; a file that cannot be created or written raises FileError.
void SaveInstalledFiles(std::unique_ptr<InstalledFiles>& list, const std::u16string& installDir,
                        platform::TextFiles& textFiles);

}  // namespace kelvora::install
