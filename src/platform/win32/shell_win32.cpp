#include "platform/win32/shell_win32.h"

#include <windows.h>
// After <windows.h>, which it needs.
#include <shlobj.h>

#include <iterator>
#include <memory>
#include <utility>

#include "platform/os_error.h"
#include "platform/win32/com_ptr.h"
#include "platform/win32/item_id_list.h"
#include "platform/win32/last_error.h"
#include "platform/win32/wide_text.h"

namespace kelvora::platform::win32 {

static_assert(csidl::kPrograms == CSIDL_PROGRAMS &&
              csidl::kDesktopDirectory == CSIDL_DESKTOPDIRECTORY &&
              csidl::kCommonStartMenu == CSIDL_COMMON_STARTMENU &&
              csidl::kCommonDesktopDirectory == CSIDL_COMMON_DESKTOPDIRECTORY &&
              csidl::kProgramFiles == CSIDL_PROGRAM_FILES);

namespace {

// The message names the class as well, since the system's text alone ("Class not registered")
// does not say which.
[[noreturn]] void RaiseClassError(HRESULT result, REFCLSID classId) {
  wchar_t classText[40] = {};
  StringFromGUID2(classId, classText, static_cast<int>(std::size(classText)));
  const auto code = static_cast<std::uint32_t>(result);
  // Some codes have no text of the system's (Wine has none for CO_E_NOTINITIALIZED).
  std::u16string message = SystemErrorText(code);
  if (!message.empty()) message += u", ";
  throw OsError(code, message + u"ClassID: " + FromWide(classText));
}

// The steps' results are ignored on purpose: a link that cannot be written is not an error of
// the program (see ShellLink).
class Win32ShellLink final : public ShellLink {
 public:
  Win32ShellLink(ComPtr<IShellLinkW> link, ComPtr<IPersistFile> file)
      : link_(std::move(link)), file_(std::move(file)) {}

  void SetArguments(const std::u16string& arguments) override {
    link_->SetArguments(Wide(arguments).c_str());
  }
  void SetDescription(const std::u16string& description) override {
    link_->SetDescription(Wide(description).c_str());
  }
  void SetPath(const std::u16string& targetPath) override {
    link_->SetPath(Wide(targetPath).c_str());
  }
  void SetWorkingDirectory(const std::u16string& folder) override {
    link_->SetWorkingDirectory(Wide(folder).c_str());
  }
  void Save(const std::u16string& linkFileName) override {
    file_->Save(Wide(linkFileName).c_str(), FALSE);
  }

 private:
  ComPtr<IShellLinkW> link_;
  ComPtr<IPersistFile> file_;
};

}  // namespace

std::u16string Win32Shell::SpecialFolderPath(int csidl) const {
  LPITEMIDLIST list = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &list))) return {};
  const UniqueItemIdList owned(list);
  wchar_t path[MAX_PATH + 1] = {};
  if (!SHGetPathFromIDListW(owned.Get(), path)) return {};
  return FromWide(path);
}

std::u16string Win32Shell::SystemDirectory() const {
  const UINT needed = GetSystemDirectoryW(nullptr, 0);
  std::wstring folder(needed, L'\0');
  if (needed == 0 || GetSystemDirectoryW(folder.data(), needed) == 0) return {};
  return FromWide(folder.c_str());
}

std::u16string Win32Shell::WindowsDirectory() const {
  constexpr UINT kSize = MAX_PATH;
  std::wstring folder(kSize, L'\0');
  const UINT length = GetWindowsDirectoryW(folder.data(), kSize);
  // A longer answer is the size the folder would need: nothing was written.
  folder.resize(length <= kSize ? length : 0);
  return FromWide(folder);
}

std::unique_ptr<ShellLink> Win32Shell::CreateShellLink() {
  ComPtr<IUnknown> object;
  HRESULT result =
      CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                       IID_IUnknown, object.Receive());
  ComPtr<IShellLinkW> link;
  ComPtr<IPersistFile> file;
  if (SUCCEEDED(result)) result = object.As(IID_IShellLinkW, link);
  if (SUCCEEDED(result)) result = object.As(IID_IPersistFile, file);
  if (FAILED(result)) RaiseClassError(result, CLSID_ShellLink);
  return std::make_unique<Win32ShellLink>(std::move(link), std::move(file));
}

}  // namespace kelvora::platform::win32
