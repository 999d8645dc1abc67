#include "uninstall/uninstall_run.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

#include "install/files_list_file.h"
#include "install/uninstall_entry.h"
#include "lib/integer_text.h"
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
constexpr char16_t kLocalMachine[] = u"HKEY_LOCAL_MACHINE\\";

class UninstallRun {
 public:
  explicit UninstallRun(const UninstallServices& services) : s_(services) {}

  int Run() {
    modulePath_ = s_.system.ModuleFileName();
    installDir_ = lib::IncludeTrailingBackslash(lib::ExtractFilePath(modulePath_));
    Log(u"Installation folder: " + installDir_);
    ReadLanguage();

    const platform::CreatedSharedMemory instance =
        s_.sharedMemory.Create(kUninstallerInstanceName, sizeof(std::int32_t));
    Log(u"Test, another uninstaller runs: " +
        std::u16string(instance.alreadyExisted ? u"yes" : u"no"));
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
    if (!RemovalWanted(productName)) return kExitDeclined;

    s_.view.Open(language_);
    Remove(*list);
    s_.view.Close();
    // The uninstaller's own file, and its folder after it, wait for the restart in every run,
    // since the program is running: that alone does not make the removal unfinished (the
    // product is gone), so only files of the product left in use answer "restart needed".
    if (summary_.selfAtRestart && summary_.atRestart.empty()) {
      Log(u"Only the uninstaller's own file and its folder wait for the restart: the product "
          u"is removed");
    }
    s_.boxes.Show(FinalMessage(Owner(), language_, productName, summary_));
    // Only an unattended run tells its caller through the code; an interactive run has told
    // the user in its last message and ends as it always has.
    const bool unattended = s_.mode != lib::RunMode::kInteractive;
    return unattended && !summary_.atRestart.empty() ? kExitRestartNeeded : kExitRemoved;
  }

 private:
  platform::WindowHandle Owner() const { return s_.view.MessageOwner(); }

  void Log(std::u16string_view text) const { s_.log.Write(text); }

  // Whoever started an unattended run asked for the removal: its answer is Yes, without a box.
  bool RemovalWanted(const std::u16string& productName) const {
    if (s_.mode != lib::RunMode::kInteractive) {
      Log(u"Question skipped: an unattended run removes " + productName + u" without asking");
      return true;
    }
    return s_.boxes.Show(ConfirmMessage(Owner(), language_, productName)) == platform::kIdYes;
  }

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
    Log(std::u16string(u"Language: ") +
        (language_ == lib::Language::kPersian ? u"Persian" : u"English") + u" (" + kConfigName +
        u" [UI] Lang=" + lang + u")");
  }

  // Nothing when the list is missing, cannot be read, is not setup's UTF-16 list or names no
  // entry at all.
  std::optional<FilesList> ReadList() const {
    const std::u16string test = std::u16string(u"Test, ") + install::kFilesListName + u": ";
    const std::optional<std::string> bytes =
        s_.textFiles.ReadAllBytes(installDir_ + install::kFilesListName);
    if (!bytes) {
      Log(test + u"missing or unreadable");
      return std::nullopt;
    }
    FilesList list = ReadFilesList(*bytes);
    if (list.state != ListState::kReadable) {
      Log(test + u"not the UTF-16 list setup writes, nothing in it trusted");
      return std::nullopt;
    }
    if (list.entries.empty()) {
      Log(test + u"names no entry");
      return std::nullopt;
    }
    Log(test + u"readable; entries: " + lib::DecimalText(list.entries.size()) +
        u", damaged lines: " + lib::DecimalText(list.damaged.size()));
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
    const auto running = std::find_if(names.begin(), names.end(), [this](const auto& name) {
      return lib::IsProcessRunning(name, s_.processes);
    });
    Log(u"Test, a program of the product runs: " +
        (running == names.end() ? std::u16string(u"no") : u"yes, " + *running));
    return running != names.end();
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
        Log(u"Uninstall entry of this program: " +
            (kLocalMachine + install::UninstallKeyPath(name)));
        return;
      }
    }
    Log(u"No uninstall entry names this program: the registry is left as it is");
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
    for (const std::u16string& entry : plan.outside) {
      Log(u"Skipped, outside the places setup writes to: " + entry);
    }
    for (const std::u16string& line : list.damaged) Log(u"Skipped, a damaged line: " + line);
    if (plan.systemFolderEntries > 0) {
      Log(u"Entries in the system folder kept, shared with other programs: " +
          lib::DecimalText(plan.systemFolderEntries));
    }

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

  // A file that is already gone is neither counted nor reported in the last message.
  void RemoveListedFile(const std::u16string& file) {
    if (!s_.files.FileExists(file)) {
      Log(u"Already gone: " + file);
    } else if (DeleteFile(file)) {
      ++summary_.filesRemoved;
      Log(u"Removed file: " + file);
    } else if (s_.files.DeleteAtRestart(file)) {
      summary_.atRestart.push_back(file);
      Log(u"In use, marked for deletion at the restart: " + file);
    } else {
      summary_.failed.push_back(file);
      Log(u"Could not be removed: " + file);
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
    if (!s_.files.DirectoryExists(folder)) {
      Log(u"Already gone: " + folder);
    } else if (s_.files.RemoveFolder(folder)) {
      ++summary_.foldersRemoved;
      Log(u"Removed folder: " + folder);
    } else if (HoldsFileAtRestart(folder) && s_.files.DeleteAtRestart(folder)) {
      summary_.atRestart.push_back(folder);
      Log(u"Holds a file in use, marked for deletion at the restart: " + folder);
    } else {
      summary_.notEmpty.push_back(folder);
      Log(u"Left, holds files setup did not install: " + folder);
    }
  }

  // Notes a registry entry removed, or left in the summary.
  void RegistryOutcome(bool removed, const std::u16string& entry) {
    if (!removed) summary_.registryLeft.push_back(entry);
    Log((removed ? u"Removed registry entry: " : u"Could not remove registry entry: ") +
        (kLocalMachine + entry));
  }

  void RemoveRegistryEntries() {
    if (appName_.empty()) return;
    const std::unique_ptr<platform::RegistryKey> list =
        s_.registry.OpenLocalMachineKey(install::kUninstallKeysPath);
    RegistryOutcome(list && list->DeleteSubkey(appName_), install::UninstallKeyPath(appName_));
    const std::u16string makerPath = std::u16string(install::kMakerKeyPath);
    bool makerEmpty = false;
    if (std::unique_ptr<platform::RegistryKey> maker = s_.registry.OpenLocalMachineKey(makerPath)) {
      RegistryOutcome(maker->DeleteValue(appName_), makerPath + u" " + appName_);
      makerEmpty = maker->IsEmpty();
    } else {
      Log(kLocalMachine + makerPath + u": not found");
    }
    // The maker's key goes only when no other product of the maker is recorded in it.
    if (!makerEmpty) {
      Log(kLocalMachine + makerPath + u": kept, it holds more than this product");
      return;
    }
    const std::unique_ptr<platform::RegistryKey> parent =
        s_.registry.OpenLocalMachineKey(install::kMakerKeyParent);
    RegistryOutcome(parent && parent->DeleteSubkey(install::kMakerKeyName), makerPath);
  }

  // Last of all, the records setup made for this program and the program itself. A running
  // program's file cannot be deleted: it is marked for the restart, and its folder after it,
  // so the system removes both in that order when the computer next starts.
  void RemoveOwnFiles(const std::u16string& listPath, const std::u16string& configPath,
                      bool installFolderListed) {
    for (const std::u16string& file : {configPath, listPath}) {
      if (!s_.files.FileExists(file)) continue;
      if (DeleteFile(file)) {
        Log(u"Removed file: " + file);
      } else {
        summary_.failed.push_back(file);
        Log(u"Could not be removed: " + file);
      }
    }
    if (s_.files.FileExists(modulePath_)) RemoveSelf();
    if (!installFolderListed) return;
    const std::u16string folder = installDir_.substr(0, installDir_.size() - 1);
    if (s_.files.RemoveFolder(folder)) {
      ++summary_.foldersRemoved;
      Log(u"Removed folder: " + folder);
    } else if ((summary_.selfAtRestart || HoldsFileAtRestart(folder)) &&
               s_.files.DeleteAtRestart(folder)) {
      summary_.selfAtRestart = true;
      Log(u"The installation folder, marked for deletion at the restart after what it holds: " +
          folder);
    } else if (s_.files.DirectoryExists(folder)) {
      summary_.notEmpty.push_back(folder);
      Log(u"Left, holds files setup did not install: " + folder);
    }
  }

  void RemoveSelf() {
    if (s_.files.RemoveFile(modulePath_)) {
      Log(u"Removed file: " + modulePath_);
      return;
    }
    summary_.selfAtRestart = s_.files.DeleteAtRestart(modulePath_);
    if (summary_.selfAtRestart) {
      Log(u"The uninstaller itself, running, marked for deletion at the restart: " + modulePath_);
    } else {
      summary_.failed.push_back(modulePath_);
      Log(u"Could not be removed: " + modulePath_);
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

std::u16string_view ExitCodeText(int exitCode) {
  switch (exitCode) {
    case kExitRemoved:
      return u"the product was removed";
    case kExitDeclined:
      return u"the removal was declined, nothing was changed";
    case kExitRefused:
      return u"refused, a program of the product or another uninstaller runs; nothing was "
             u"changed";
    case kExitNoList:
      return u"the list of installed files is missing, unreadable or empty; nothing was changed";
    case kExitFailed:
      return u"an error of the system ended the run";
    case kExitBadSwitch:
      return u"a bad switch, or a log that cannot be created; nothing was changed";
    case kExitRestartNeeded:
      return u"the product was removed; files of it in use are deleted when the computer "
             u"restarts";
    default:
      return u"unknown";
  }
}

}  // namespace kelvora::uninstall
