#pragma once

#include <memory>
#include <string>

namespace kelvora::platform {

// Identifiers of the shell's special folders; the values are the system's own.
namespace csidl {
inline constexpr int kPrograms = 0x0002;
inline constexpr int kDesktopDirectory = 0x0010;
inline constexpr int kCommonStartMenu = 0x0016;
inline constexpr int kCommonPrograms = 0x0017;
inline constexpr int kCommonDesktopDirectory = 0x0019;
inline constexpr int kProgramFiles = 0x0026;
}  // namespace csidl

// One shell link object being filled in, released when the object goes. The outcome of each
// step is not reported: a link that cannot be written leaves no file and the program goes on.
class ShellLink {
 public:
  virtual ~ShellLink() = default;
  virtual void SetArguments(const std::u16string& arguments) = 0;
  virtual void SetDescription(const std::u16string& description) = 0;
  virtual void SetPath(const std::u16string& targetPath) = 0;
  virtual void SetWorkingDirectory(const std::u16string& folder) = 0;
  // Writes the link to the file of that full name.
  virtual void Save(const std::u16string& linkFileName) = 0;
};

// The shell: where its folders are, and its link objects.
class Shell {
 public:
  virtual ~Shell() = default;
  // The file-system path of a special folder, without a trailing backslash unless it is a
  // drive's root; empty when the folder is unknown or is not in the file system.
  virtual std::u16string SpecialFolderPath(int csidl) const = 0;
  // The system folder and the Windows folder as the system reports them; empty on failure.
  virtual std::u16string SystemDirectory() const = 0;
  virtual std::u16string WindowsDirectory() const = 0;
  // A new, empty link object; raises OsError naming the link's class when the shell cannot
  // create one.
  virtual std::unique_ptr<ShellLink> CreateShellLink() = 0;
};

}  // namespace kelvora::platform
