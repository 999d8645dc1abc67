#pragma once

#include <string>

#include "platform/shell.h"

namespace kelvora::lib {

// The shell's special folders and links. None keeps state or shows a message; COM must be
// initialised on the calling thread before the first call.

// The special folder's path as the shell reports it (see platform::csidl); empty when it has
// no file-system path.
std::u16string GetSpecialFolder(const platform::Shell& shell, int csidl);
// The system folder, always ending with one backslash.
std::u16string GetSystemDir(const platform::Shell& shell);
// The first character of the Windows folder, in the letter case the system reports; U+0000
// when the system reports no folder.
char16_t GetWindowsDrive(const platform::Shell& shell);

// Writes a shell link to targetPath, starting in the target's own folder. With
// onCommonDesktop set, linkPath is appended as it is to the common desktop's path (callers pass
// "\\Name.lnk"); otherwise it is the link's full file name. Returns whether or not the link
// could be written; raises OsError when the shell cannot create a link object.
void CreateShortcut(platform::Shell& shell, const std::u16string& targetPath,
                    const std::u16string& description, const std::u16string& arguments,
                    const std::u16string& linkPath, bool onCommonDesktop);

}  // namespace kelvora::lib
