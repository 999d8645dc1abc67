#include "uninstall/uninstall_run.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

#include "install/files_list_file.h"
#include "install/uninstall_entry.h"
#include "lib/path_text.h"
#include "lib/process_running.h"
#include "lib/product_programs.h"
#include "lib/shell_folders.h"
#include "uninstall/allowed_places.h"
#include "uninstall/removal_plan.h"
#include "uninstall/uninstall_messages.h"

namespace kelvora::uninstall {
namespace {

namespace csidl = platform::csidl;

constexpr char16_t kConfigName[] = u"Config.INI";

class UninstallRun {
 public:
  explicit UninstallRun(const UninstallServices& services) : s_(services) {}

  int Run() {
    modulePath_ = s_.system.ModuleFileName();
    installDir_ = lib::IncludeTrailingBackslash(lib::ExtractFilePath(modulePath_));
    ReadLanguage();

    const platform::CreatedSharedMemory instance =
        s_.sharedMemory.Create(kUninstallerInstanceName, sizeof(std::int32_t));
    if (instance.alreadyExisted) return Refuse(AlreadyRunningMessage(Owner(), language_));

    const std::optional<FilesList> list = ReadList();
    if (!list) {
      s_.boxes.Show(ListMissingMessage(Owner(), language_));
      return kExitNoList;
    }
    if (ProductRuns(*list)) return Refuse(ProductRunningMessage(Owner(), language_));

    FindUninstallEntry();
    const std::u16string productName =
        appName_.empty() ? lib::ExtractFileName(installDir_.substr(0, installDir_.size() - 1))
                         : appName_;
    if (s_.boxes.Show(ConfirmMessage(Owner(), language_, productName)) != platform::kIdYes) {
      return kExitDeclined;
    }

    s_.view.Open(language_);
    Remove(*list);
    s_.view.Close();
    s_.boxes.Show(FinalMessage(Owner(), language_, productName, summary_));
    return kExitRemoved;
  }

 private:
  platform::WindowHandle Owner() const { return s_.view.MessageOwner(); }

  int Refuse(const platform::MessageBoxRequest& request) {
    s_.boxes.Show(request);
    return kExitRefused;
  }

  void ReadLanguage() {
    const std::unique_ptr<platform::IniReader> config =
        s_.iniFiles.OpenForReading(installDir_ + kConfigName);
    const std::u16string lang = config->ReadString(u"UI", u"Lang", u"E");
    language_ =
        lib::AsciiEqualIgnoringCase(lang, u"P") ? lib::Language::kPersian : lib::Language::kEnglish;
  }

  // Nothing when the list is missing, cannot be read, is not setup's UTF-16 list or names no
  // entry at all.
  std::optional<FilesList> ReadList() const {
    const std::optional<std::string> bytes =
        s_.textFiles.ReadAllBytes(installDir_ + install::kFilesListName);
    if (!bytes) return std::nullopt;
    FilesList list = ReadFilesList(*bytes);
    if (list.state != ListState::kReadable || list.entries.empty()) return std::nullopt;
    return list;
  }

  // The programs setup's start-up looks for, and every program the list names in the
  // installation folder other than this one.
  bool ProductRuns(const FilesList& list) const {
    std::vector<std::u16string> names(lib::kProductExecutables.begin(),
                                      lib::kProductExecutables.end());
    for (const ListEntry& entry : list.entries) {
      const std::u16string name = lib::ExtractFileName(entry.path);
      if (entry.kind == EntryKind::kFile && lib::AsciiUpper(name).ends_with(u".EXE") &&
          SamePath(lib::ExtractFilePath(entry.path), installDir_) &&
          !SamePath(entry.path, modulePath_)) {
        names.push_back(name);
      }
    }
    return std::any_of(names.begin(), names.end(), [this](const std::u16string& name) {
      return lib::IsProcessRunning(name, s_.processes);
    });
  }

  // The product's entry among the installed programs is the one whose uninstall command is
  // this very program; its key's name is the product's name.
  void FindUninstallEntry() {
    const std::unique_ptr<platform::RegistryKey> list =
        s_.registry.OpenLocalMachineKey(install::kUninstallKeysPath);
    if (!list) return;
    for (const std::u16string& name : list->SubkeyNames()) {
      const std::unique_ptr<platform::RegistryKey> entry =
          s_.registry.OpenLocalMachineKey(install::UninstallKeyPath(name));
      if (entry && SamePath(entry->ReadString(install::kUninstallStringValue), modulePath_)) {
        appName_ = name;
        return;
      }
    }
  }

  void Remove(const FilesList& list) {
    const std::u16string listPath = installDir_ + install::kFilesListName;
    const std::u16string configPath = installDir_ + kConfigName;
    const AllowedPlaces places(installDir_,
                               {lib::GetSpecialFolder(s_.shell, csidl::kCommonDesktopDirectory),
                                lib::GetSpecialFolder(s_.shell, csidl::kDesktopDirectory),
                                lib::GetSpecialFolder(s_.shell, csidl::kPrograms)},
                               lib::GetSystemDir(s_.shell));
    const RemovalPlan plan = PlanRemoval(list.entries, places, {modulePath_, listPath, configPath});
    summary_.skipped = plan.outside;
    summary_.skipped.insert(summary_.skipped.end(), list.damaged.begin(), list.damaged.end());
    summary_.systemFolderEntries = plan.systemFolderEntries;

    const std::size_t steps = plan.files.size() + plan.folders.size() + 2;
    std::size_t done = 0;
    const auto step = [&] {
      ++done;
      s_.view.SetProgress(static_cast<int>(done * 100 / steps));
    };
    for (const std::u16string& file : plan.files) {
      RemoveListedFile(file);
      step();
    }
    for (const std::u16string& folder : plan.folders) {
      RemoveListedFolder(folder);
      step();
    }
    RemoveRegistryEntries();
    step();
    RemoveOwnFiles(listPath, configPath, plan.installFolderListed);
    step();
  }

  // A file that is already gone is neither counted nor reported.
  void RemoveListedFile(const std::u16string& file) {
    if (!s_.files.FileExists(file)) return;
    if (DeleteFile(file)) {
      ++summary_.filesRemoved;
    } else if (s_.files.DeleteAtRestart(file)) {
      summary_.atRestart.push_back(file);
    } else {
      summary_.failed.push_back(file);
    }
  }

  // Setup may have extracted a read-only file: the attribute is cleared before a second try.
  bool DeleteFile(const std::u16string& file) {
    if (s_.files.RemoveFile(file)) return true;
    s_.files.SetAttributes(file, platform::file_attributes::kArchive);
    return s_.files.RemoveFile(file);
  }

  bool HoldsFileAtRestart(const std::u16string& folder) const {
    const std::u16string prefix = lib::AsciiUpper(lib::IncludeTrailingBackslash(folder));
    return std::any_of(
        summary_.atRestart.begin(), summary_.atRestart.end(),
        [&](const std::u16string& file) { return lib::AsciiUpper(file).starts_with(prefix); });
  }

  // Only an empty folder goes. One that holds a file marked for the restart is marked too:
  // the system deletes in the order of marking, the file before its folder.
  void RemoveListedFolder(const std::u16string& folder) {
    if (!s_.files.DirectoryExists(folder)) return;
    if (s_.files.RemoveFolder(folder)) {
      ++summary_.foldersRemoved;
    } else if (HoldsFileAtRestart(folder) && s_.files.DeleteAtRestart(folder)) {
      summary_.atRestart.push_back(folder);
    } else {
      summary_.notEmpty.push_back(folder);
    }
  }

  void RemoveRegistryEntries() {
    if (appName_.empty()) return;
    const std::unique_ptr<platform::RegistryKey> list =
        s_.registry.OpenLocalMachineKey(install::kUninstallKeysPath);
    if (!list || !list->DeleteSubkey(appName_)) {
      summary_.registryLeft.push_back(install::UninstallKeyPath(appName_));
    }
    const std::u16string makerPath = std::u16string(install::kMakerKeyPath);
    bool makerEmpty = false;
    if (std::unique_ptr<platform::RegistryKey> maker = s_.registry.OpenLocalMachineKey(makerPath)) {
      if (!maker->DeleteValue(appName_))
        summary_.registryLeft.push_back(makerPath + u" " + appName_);
      makerEmpty = maker->IsEmpty();
    }
    // The maker's key goes only when no other product of the maker is recorded in it.
    if (!makerEmpty) return;
    const std::unique_ptr<platform::RegistryKey> parent =
        s_.registry.OpenLocalMachineKey(install::kMakerKeyParent);
    if (!parent || !parent->DeleteSubkey(install::kMakerKeyName))
      summary_.registryLeft.push_back(makerPath);
  }

  // Last of all, the records setup made for this program and the program itself. A running
  // program's file cannot be deleted: it is marked for the restart, and its folder after it,
  // so the system removes both in that order when the computer next starts.
  void RemoveOwnFiles(const std::u16string& listPath, const std::u16string& configPath,
                      bool installFolderListed) {
    for (const std::u16string& file : {configPath, listPath}) {
      if (s_.files.FileExists(file) && !DeleteFile(file)) summary_.failed.push_back(file);
    }
    if (s_.files.FileExists(modulePath_) && !s_.files.RemoveFile(modulePath_)) {
      summary_.selfAtRestart = s_.files.DeleteAtRestart(modulePath_);
      if (!summary_.selfAtRestart) summary_.failed.push_back(modulePath_);
    }
    if (!installFolderListed) return;
    const std::u16string folder = installDir_.substr(0, installDir_.size() - 1);
    if (s_.files.RemoveFolder(folder)) {
      ++summary_.foldersRemoved;
    } else if ((summary_.selfAtRestart || HoldsFileAtRestart(folder)) &&
               s_.files.DeleteAtRestart(folder)) {
      summary_.selfAtRestart = true;
    } else if (s_.files.DirectoryExists(folder)) {
      summary_.notEmpty.push_back(folder);
    }
  }

  const UninstallServices& s_;
  std::u16string modulePath_;
  std::u16string installDir_;
  lib::Language language_ = lib::Language::kEnglish;
  std::u16string appName_;
  RemovalSummary summary_;
};

}  // namespace

int RunUninstaller(const UninstallServices& services) { return UninstallRun(services).Run(); }

}  // namespace kelvora::uninstall
