#pragma once

#include "platform/folder_dialog.h"

namespace kelvora::platform::win32 {

// The shell's folder dialog (SHBrowseForFolderW). COM must be initialised on the calling
// thread in a single-threaded apartment (see ComApartment): the newer dialog style needs it.
class Win32FolderDialog final : public FolderDialog {
 public:
  std::optional<std::u16string> ChooseFolder(const FolderDialogRequest& request) override;
};

}  // namespace kelvora::platform::win32
