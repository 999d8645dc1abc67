#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/window_handle.h"

namespace kelvora::platform {

// Options of the shell's folder dialog; the values are the system's own.
namespace bif {
inline constexpr std::uint32_t kReturnOnlyFileSystemFolders = 0x0001;
inline constexpr std::uint32_t kNewDialogStyle = 0x0040;
inline constexpr std::uint32_t kNoNewFolderButton = 0x0200;
}  // namespace bif

struct FolderDialogRequest {
  WindowHandle owner = 0;  // disabled while the dialog is open; centred on its monitor
  std::u16string title;    // the text above the folder tree
  std::uint32_t flags = 0;
};

// The shell's folder dialog, rooted at the desktop with nothing selected at first. The
// system's critical-error boxes (a drive without a medium) are suppressed while it is open.
class FolderDialog {
 public:
  virtual ~FolderDialog() = default;
  // The chosen folder's file-system path as the shell gives it; nothing when cancelled.
  virtual std::optional<std::u16string> ChooseFolder(const FolderDialogRequest& request) = 0;
};

}  // namespace kelvora::platform
