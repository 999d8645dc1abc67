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
    if (!HasAdministratorRights()) {
      s_.boxes.Show(LimitedAccountMessage(Owner(), language_));
      return kExitElevationRequired;
    }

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
    if (s_.mode == lib::RunMode::kInteractive) return kExitRemoved;
    if (summary_.Incomplete()) return kExitIncomplete;
    return summary_.atRestart.empty() ? kExitRemoved : kExitRestartNeeded;
  }

 private:
  platform::WindowHandle Owner() const { return s_.view.MessageOwner(); }

  void Log(std::u16string_view text) const { s_.log.Write(text); }

  // Only an administrator may change the places setup wrote to; anyone else would remove part
  // of the product at most. An administrator whose program runs without elevation counts as
  // anyone else.
  bool HasAdministratorRights() const {
    const bool administrator = s_.security.IsAdministrator();
    Log(u"Test, administrator rights: " +
        std::u16string(administrator ? u"present" : u"missing, nothing is removed"));
    return administrator;
  }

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
  // this very program; its key's name is the product's name. On 64-bit Windows both views of
  // the registry are searched: the entry is in the view of the width that installed the
  // product, and the uninstaller of that installation removes what it finds there alone.
  void FindUninstallEntry() {
    const std::vector<platform::RegistryView> views = s_.registry.Views();
    for (const platform::RegistryView view : views) {
      if (FindUninstallEntryIn(view, views.size() > 1)) return;
    }
    Log(u"No uninstall entry names this program: the registry is left as it is");
  }

  bool FindUninstallEntryIn(platform::RegistryView view, bool twoViews) {
    const std::unique_ptr<platform::RegistryKey> list =
        s_.registry.OpenLocalMachineKeyIn(view, install::kUninstallKeysPath);
    if (!list) return false;
    for (const std::u16string& name : list->SubkeyNames()) {
      const std::unique_ptr<platform::RegistryKey> entry =
          s_.registry.OpenLocalMachineKeyIn(view, install::UninstallKeyPath(name));
      if (entry && SamePath(entry->ReadString(install::kUninstallStringValue), modulePath_)) {
        appName_ = name;
        entryView_ = view;
        Log(u"Uninstall entry of this program: " +
            (kLocalMachine + install::UninstallKeyPath(name)) +
            (twoViews ? std::u16string(u", in the registry's ") + ViewName(view) + u" view"
                      : std::u16string()));
        return true;
      }
    }
    return false;
  }

  static std::u16string ViewName(platform::RegistryView view) {
    return view == platform::RegistryView::k64Bit ? u"64-bit" : u"32-bit";
  }

  void Remove(const FilesList& list) {
    const std::u16string listPath = installDir_ + install::kFilesListName;
    const std::u16string configPath = installDir_ + kConfigName;
    const AllowedPlaces places(installDir_,
                               {lib::GetSpecialFolder(s_.shell, csidl::kCommonDesktopDirectory),
                                lib::GetSpecialFolder(s_.shell, csidl::kDesktopDirectory),
                                lib::GetSpecialFolder(s_.shell, csidl::kPrograms),
                                lib::GetSpecialFolder(s_.shell, csidl::kCommonPrograms)},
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
    } else if (RemoveOrMark(file)) {
      ++summary_.filesRemoved;
    }
  }

  // Deletes the file, or has the system delete it when the computer next starts; what can be
  // neither is left, with the system's reason. True when the file is gone now.
  bool RemoveOrMark(const std::u16string& file) {
    if (DeleteFile(file)) {
      Log(u"Removed file: " + file);
      return true;
    }
    const platform::SystemFailure why = s_.files.LastFailure();
    if (s_.files.DeleteAtRestart(file)) {
      summary_.atRestart.push_back(file);
      Log(u"In use, marked for deletion at the restart: " + file + Reason(why));
      return false;
    }
    Left(file, why, s_.files.LastFailure());
    return false;
  }

  static std::u16string Reason(const platform::SystemFailure& failure) {
    return u" (" + failure.text + u")";
  }

  // A file or folder that could be neither removed nor marked: the removal is incomplete.
  void Left(const std::u16string& path, const platform::SystemFailure& why,
            const platform::SystemFailure& notMarked) {
    summary_.failed.push_back({path, why.text});
    Log(u"Could not be removed: " + path + Reason(why) +
        u"; nor marked for deletion at the restart" + Reason(notMarked));
  }

  // Setup may have extracted a read-only file: the attribute is cleared before a second try.
  bool DeleteFile(const std::u16string& file) {
    if (s_.files.RemoveFile(file)) return true;
    s_.files.SetAttributes(file, platform::file_attributes::kArchive);
    return s_.files.RemoveFile(file);
  }

  static bool IsBelow(const std::u16string& path, const std::u16string& folder) {
    return lib::AsciiUpper(path).starts_with(
        lib::AsciiUpper(lib::IncludeTrailingBackslash(folder)));
  }

  bool HoldsFileAtRestart(const std::u16string& folder) const {
    return std::any_of(summary_.atRestart.begin(), summary_.atRestart.end(),
                       [&](const std::u16string& file) { return IsBelow(file, folder); });
  }

  bool HoldsLeftEntry(const std::u16string& folder) const {
    return std::any_of(summary_.failed.begin(), summary_.failed.end(),
                       [&](const LeftEntry& entry) { return IsBelow(entry.path, folder); });
  }

  void RemoveListedFolder(const std::u16string& folder) {
    if (!s_.files.DirectoryExists(folder)) {
      Log(u"Already gone: " + folder);
      return;
    }
    switch (RemoveFolderOrMark(folder, HoldsFileAtRestart(folder))) {
      case FolderFate::kRemoved:
        ++summary_.foldersRemoved;
        break;
      case FolderFate::kAtRestart:
        summary_.atRestart.push_back(folder);
        break;
      case FolderFate::kLeft:
        break;
    }
  }

  enum class FolderFate : std::uint8_t { kRemoved, kAtRestart, kLeft };

  // Only an empty folder goes. One that holds a file marked for the restart is marked too (the
  // system deletes in the order of marking, the file before its folder), and so is an empty
  // one the system will not remove now (a program has it open). One that still holds files
  // setup did not install stays, as it should; any other is left, with the system's reason.
  // `holdsMarkedLine` begins the log's line for a folder marked after what it holds.
  FolderFate RemoveFolderOrMark(const std::u16string& folder, bool holdsMarked,
                                std::u16string_view holdsMarkedLine =
                                    u"Holds a file in use, marked for deletion at the restart: ") {
    if (s_.files.RemoveFolder(folder)) {
      Log(u"Removed folder: " + folder);
      return FolderFate::kRemoved;
    }
    const platform::SystemFailure why = s_.files.LastFailure();
    const bool notEmpty = why.code == platform::error_codes::kDirNotEmpty;
    if (holdsMarked || !notEmpty) {
      if (s_.files.DeleteAtRestart(folder)) {
        Log(holdsMarked ? std::u16string(holdsMarkedLine) + folder
                        : u"In use, marked for deletion at the restart: " + folder + Reason(why));
        return FolderFate::kAtRestart;
      }
      Left(folder, why, s_.files.LastFailure());
    } else if (HoldsLeftEntry(folder)) {
      Log(u"Left, holds what could not be removed: " + folder);
    } else {
      summary_.notEmpty.push_back(folder);
      Log(u"Left, holds files setup did not install: " + folder);
    }
    return FolderFate::kLeft;
  }

  // Notes a registry entry removed, or left in the summary with the system's reason. `key` is
  // the key the deletion was asked of; none when that key could not be opened.
  void RegistryOutcome(bool removed, const std::u16string& entry,
                       const platform::RegistryKey* key) {
    if (removed) {
      Log(u"Removed registry entry: " + (kLocalMachine + entry));
      return;
    }
    const std::u16string reason =
        key != nullptr ? key->LastFailure().text : u"the key above it cannot be opened";
    summary_.registryLeft.push_back({entry, reason});
    Log(u"Could not remove registry entry: " + (kLocalMachine + entry) + u" (" + reason + u")");
  }

  // In the view the entry was found in: the other width's installation keeps its own.
  void RemoveRegistryEntries() {
    if (appName_.empty()) return;
    const std::unique_ptr<platform::RegistryKey> list =
        s_.registry.OpenLocalMachineKeyIn(entryView_, install::kUninstallKeysPath);
    RegistryOutcome(list && list->DeleteSubkey(appName_), install::UninstallKeyPath(appName_),
                    list.get());
    const std::u16string makerPath = std::u16string(install::kMakerKeyPath);
    bool makerEmpty = false;
    if (std::unique_ptr<platform::RegistryKey> maker =
            s_.registry.OpenLocalMachineKeyIn(entryView_, makerPath)) {
      RegistryOutcome(maker->DeleteValue(appName_), makerPath + u" " + appName_, maker.get());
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
        s_.registry.OpenLocalMachineKeyIn(entryView_, install::kMakerKeyParent);
    RegistryOutcome(parent && parent->DeleteSubkey(install::kMakerKeyName), makerPath,
                    parent.get());
  }

  // Last of all, the records setup made for this program and the program itself. A running
  // program's file cannot be deleted: it is marked for the restart, and its folder after it,
  // so the system removes both in that order when the computer next starts.
  void RemoveOwnFiles(const std::u16string& listPath, const std::u16string& configPath,
                      bool installFolderListed) {
    for (const std::u16string& file : {configPath, listPath}) {
      if (s_.files.FileExists(file)) RemoveOrMark(file);
    }
    if (s_.files.FileExists(modulePath_)) RemoveSelf();
    if (!installFolderListed) return;
    const std::u16string folder = installDir_.substr(0, installDir_.size() - 1);
    if (!s_.files.DirectoryExists(folder)) return;
    switch (RemoveFolderOrMark(
        folder, summary_.selfAtRestart || HoldsFileAtRestart(folder),
        u"The installation folder, marked for deletion at the restart after what it holds: ")) {
      case FolderFate::kRemoved:
        ++summary_.foldersRemoved;
        break;
      case FolderFate::kAtRestart:
        // It waits for the uninstaller's own file, as it always does, or for files in use,
        // which are counted themselves.
        summary_.selfAtRestart = true;
        break;
      case FolderFate::kLeft:
        break;
    }
  }

  void RemoveSelf() {
    if (s_.files.RemoveFile(modulePath_)) {
      Log(u"Removed file: " + modulePath_);
      return;
    }
    const platform::SystemFailure why = s_.files.LastFailure();
    summary_.selfAtRestart = s_.files.DeleteAtRestart(modulePath_);
    if (summary_.selfAtRestart) {
      Log(u"The uninstaller itself, running, marked for deletion at the restart: " + modulePath_);
    } else {
      Left(modulePath_, why, s_.files.LastFailure());
    }
  }

  const UninstallServices& s_;
  std::u16string modulePath_;
  std::u16string installDir_;
  lib::Language language_ = lib::Language::kEnglish;
  std::u16string appName_;
  // The view of the registry that holds the entry named appName_.
  platform::RegistryView entryView_ = platform::RegistryView::k64Bit;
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
    case kExitElevationRequired:
      return u"administrator rights are missing (a limited account, or no elevation); nothing "
             u"was changed";
    case kExitIncomplete:
      return u"the removal is incomplete: what could not be removed, and why, is listed above";
    default:
      return u"unknown";
  }
}

}  // namespace kelvora::uninstall
