#pragma once

#include <string>

#include "platform/application.h"
#include "platform/file_system.h"

namespace kelvora::wizard {

// The installation folder as a directory path: the field's text up to its last backslash or
// colon, dropping that last character when it is a backslash that does not directly follow
// another backslash or a colon (so "C:\" keeps its backslash).
std::u16string DirectoryPathOf(const std::u16string& fieldText);

// Whether the drive of a folder written "X:\..." is there: its root is a folder the system
// knows. Any other form of path has no drive to find.
bool FolderDriveExists(const std::u16string& folder, const platform::FileSystem& files);

enum class FolderPreparation {
  kReady,       // the folder exists now, just created and empty
  kNotEmpty,    // it exists and could not be removed
  kNotCreated,  // it could not be created
};

// Gives the installation a freshly created, empty folder: an existing one is removed first
// (only an empty folder that nothing holds open can be), pending messages are handled, then
// the folder is created with every missing level above it.
FolderPreparation PrepareInstallFolder(const std::u16string& directory, platform::FileSystem& files,
                                       platform::Application& application);

}  // namespace kelvora::wizard
