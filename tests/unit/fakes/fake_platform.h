/*
 * Tests fill the public fields of these classes, pass the objects to the code under test through
 * the platform interfaces, and then read the fields back. Most classes also take a Journal by
 * reference; when several share one, the order of steps across the file system, INI files, message
 * boxes and launcher can be compared in a single list, and that journal must outlive them. Some
 * calls leave no journal entry and are kept in the class's own lists or counters instead. Shared
 * memory is split in two: a SharedMemoryWorld holds the named blocks, and several
 * FakeSharedMemoryNames on the same world act as separate processes.
 */
#pragma once

// In-memory stand-ins for the platform interfaces, recording what the code under test did.
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "lib/path_text.h"
#include "platform/application.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/message_boxes.h"
#include "platform/os_error.h"
#include "platform/process_list.h"
#include "platform/program_launcher.h"
#include "platform/shared_memory.h"
#include "platform/system_info.h"
#include "platform/window_actions.h"

namespace kelvora::fakes {

// The journal of calls the fakes receive, so that tests can check the order of steps.
using Journal = std::vector<std::string>;

class FakeSystemInfo : public platform::SystemInfo {
 public:
  // The journal is held by reference, which is also why const methods such as MajorVersion can
  // append to it.
  explicit FakeSystemInfo(Journal& journal) : journal_(journal) {}
  std::u16string modulePath = u"C:\\Payload\\setup.exe";
  std::uint32_t majorVersion = 6;
  int screenWidth = 1024;
  std::vector<std::u16string> fonts = {u"Arial", u"Tahoma", u"Times New Roman"};
  bool persianLocale = true;

  std::u16string ModuleFileName() const override { return modulePath; }
  std::uint32_t MajorVersion() const override {
    journal_.push_back("version");
    return majorVersion;
  }
  int PrimaryScreenWidth() const override { return screenWidth; }
  std::vector<std::u16string> FontFamilies() const override { return fonts; }
  // The answer is the same for any locale; the journal entry shows which one was asked about.
  bool IsLocaleInstalled(std::uint32_t lcid) const override {
    journal_.push_back("locale " + std::to_string(lcid));
    return persianLocale;
  }

 private:
  Journal& journal_;
};

// Paths are upper-cased before they are looked up or stored in the sets and maps, so entries that
// a test puts in directly must be upper-cased too. File operations go to the journal, folder
// operations to folderCalls.
class FakeFileSystem : public platform::FileSystem {
 public:
  explicit FakeFileSystem(Journal& journal) : journal_(journal) {}
  // Paths compared without regard to letter case, as on the target's file system.
  std::set<std::u16string> files;
  void Add(const std::u16string& path) { files.insert(lib::AsciiUpper(path)); }
  // The size goes as well; otherwise a later Add without a size would bring the old one back.
  void Remove(const std::u16string& path) {
    files.erase(lib::AsciiUpper(path));
    sizes.erase(lib::AsciiUpper(path));
  }
  bool FileExists(const std::u16string& path) const override {
    journal_.push_back("exists " + Narrow(lib::ExtractFileName(path)));
    return files.contains(lib::AsciiUpper(path));
  }
  // Upper-cased, with their trailing backslash; drive roots ("C:\\") exist only when listed.
  std::set<std::u16string> directories;
  std::u16string currentDirectory;
  // The path may come with or without its trailing backslash: "c:\app" and "C:\App\" both look up
  // "C:\APP\". An empty path is turned away first, before a backslash could be added to it.
  bool DirectoryExists(const std::u16string& path) const override {
    return !path.empty() &&
           directories.contains(lib::AsciiUpper(lib::IncludeTrailingBackslash(path)));
  }
  // Sizes in bytes by upper-cased path; a listed file without one is empty.
  std::map<std::u16string, std::uint64_t> sizes;
  // Adding a listed file again through the other overload keeps the size set here.
  void Add(const std::u16string& path, std::uint64_t size) {
    Add(path);
    sizes[lib::AsciiUpper(path)] = size;
  }
  // A missing file gives nullopt, while a listed file without a recorded size gives 0, so callers
  // can tell the two apart.
  std::optional<std::uint64_t> FileSize(const std::u16string& path) const override {
    const std::u16string key = lib::AsciiUpper(path);
    if (!files.contains(key)) return std::nullopt;
    const auto size = sizes.find(key);
    return size == sizes.end() ? 0 : size->second;
  }
  // The requested folder is recorded before the check, so it shows in currentDirectory even when
  // the result is false. LastFailure is not updated here.
  bool ChangeCurrentDirectory(const std::u16string& path) override {
    currentDirectory = path;
    return DirectoryExists(lib::IncludeTrailingBackslash(path));
  }
  // Folder operations in order, as "remove <path>" and "create <path>".
  std::vector<std::string> folderCalls;
  // CreateFolder compares these with the trailing backslash in place, so an entry has to read
  // "C:\APP\", not "C:\APP".
  std::set<std::u16string> uncreatable;  // upper-cased paths that cannot be made
  // The call is recorded before any check, so refused attempts show in folderCalls too. The order
  // of the checks decides the error: a folder that is both held and not empty reports
  // kDirNotEmpty, and error 32 comes up only once it is empty.
  bool RemoveFolder(const std::u16string& path) override {
    folderCalls.push_back("remove " + Narrow(path));
    const std::u16string folder = lib::AsciiUpper(lib::IncludeTrailingBackslash(path));
    if (!directories.contains(folder))
      return Refused({2, u"The system cannot find the file specified."});
    if (HoldsAnything(folder)) {
      return Refused({platform::error_codes::kDirNotEmpty, u"The directory is not empty."});
    }
    if (held.contains(folder)) return Refused(kInUse);
    directories.erase(folder);
    return true;
  }
  bool CreateFolder(const std::u16string& path) override {
    folderCalls.push_back("create " + Narrow(path));
    const std::u16string folder = lib::AsciiUpper(lib::IncludeTrailingBackslash(path));
    // The trailing backslash is cut off first so that the last folder name counts as a file name:
    // "C:\APP\SUB\" becomes "C:\APP\SUB", whose path part is "C:\APP\".
    const std::u16string parent = lib::ExtractFilePath(folder.substr(0, folder.size() - 1));
    // Just one level is made per call: a missing parent is refused, so callers must create folders
    // from the top down. An existing folder, a file of the same name and an uncreatable path are
    // refused with the same error 5.
    if (directories.contains(folder) || files.contains(folder.substr(0, folder.size() - 1)) ||
        uncreatable.contains(folder) || !directories.contains(parent)) {
      return Refused({5, u"Access is denied."});
    }
    directories.insert(folder);
    return true;
  }
  // Files (and folders, with their trailing backslash) that a running program holds open: they
  // cannot be deleted.
  std::set<std::u16string> held;
  // Upper-cased paths the system refuses to mark for deletion at the restart.
  std::set<std::u16string> unmarkable;
  std::map<std::u16string, std::uint32_t> attributes;  // by upper-cased path
  std::vector<std::u16string> deletedAtRestart;
  // The journal gets the value as a decimal number, also when the file is missing and the call
  // fails.
  bool SetAttributes(const std::u16string& path, std::uint32_t value) override {
    journal_.push_back("attributes " + Narrow(lib::ExtractFileName(path)) + " " +
                       std::to_string(value));
    if (!files.contains(lib::AsciiUpper(path))) {
      return Refused({2, u"The system cannot find the file specified."});
    }
    attributes[lib::AsciiUpper(path)] = value;
    return true;
  }
  // A held file is refused before its existence or attributes are looked at. The lowest attribute
  // bit blocks deletion, so it must be cleared through SetAttributes first: a file with 33 is
  // refused, one with 32 is deleted.
  bool RemoveFile(const std::u16string& path) override {
    journal_.push_back("delete " + Narrow(lib::ExtractFileName(path)));
    const std::u16string key = lib::AsciiUpper(path);
    if (held.contains(key)) return Refused(kInUse);
    // The subscript adds a zero entry for a path without attributes, so the map can grow through a
    // mere attempt to delete.
    if ((attributes[key] & 1U) != 0) return Refused({5, u"Access is denied."});
    sizes.erase(key);
    if (files.erase(key) == 0) return Refused({2, u"The system cannot find the file specified."});
    return true;
  }
  // Upper-cased targets that cannot be written (a full disk, say).
  std::set<std::u16string> unwritable;
  // The source is checked before the target, so a missing source reports error 2 even if the
  // target is unwritable. The copy takes over the source's size, and a source without one sets the
  // target to 0, replacing any size it had.
  bool CopyReplacing(const std::u16string& source, const std::u16string& target) override {
    journal_.push_back("copy " + Narrow(lib::ExtractFileName(source)));
    if (!files.contains(lib::AsciiUpper(source))) {
      return Refused({2, u"The system cannot find the file specified."});
    }
    if (unwritable.contains(lib::AsciiUpper(target))) {
      return Refused({112, u"There is not enough space on the disk."});
    }
    Add(target, FileSize(source).value_or(0));
    return true;
  }
  // The path is kept in the caller's spelling, not upper-cased, and the file stays listed:
  // FileExists still finds it afterwards.
  bool DeleteAtRestart(const std::u16string& path) override {
    journal_.push_back("at restart " + Narrow(lib::ExtractFileName(path)));
    if (unmarkable.contains(lib::AsciiUpper(path))) return Refused({5, u"Access is denied."});
    deletedAtRestart.push_back(path);
    return true;
  }
  // Holds the failure of the latest refused operation. A success does not reset it, so it has
  // meaning only right after a call that went through Refused.
  platform::SystemFailure LastFailure() const override { return lastFailure_; }
  // Each UTF-16 unit is cut to one byte, so ASCII text comes through unchanged, but U+0631 turns
  // into byte 0x31, the digit "1". Journal entries for names beyond ASCII must be expected in that
  // form.
  static std::string Narrow(const std::u16string& text) { return {text.begin(), text.end()}; }

 private:
  // Expects the folder upper-cased and with its trailing backslash. The backslash keeps
  // "C:\APP2\X" from counting as content of "C:\APP\", and the length test keeps the folder's own
  // entry in directories from counting as its content.
  bool HoldsAnything(const std::u16string& folder) const {
    const auto under = [&](const std::u16string& entry) {
      return entry.size() > folder.size() && entry.starts_with(folder);
    };
    return std::any_of(files.begin(), files.end(), under) ||
           std::any_of(directories.begin(), directories.end(), under);
  }
  // Returns false so that a method can note the failure and report it in a single return
  // statement.
  bool Refused(platform::SystemFailure failure) {
    lastFailure_ = std::move(failure);
    return false;
  }
  inline static const platform::SystemFailure kInUse = {
      32, u"The process cannot access the file because it is being used by another process."};
  Journal& journal_;
  platform::SystemFailure lastFailure_;
};

class FakeProcessList : public platform::ProcessList {
 public:
  std::vector<std::u16string> names;
  // Counts the calls, so a test can tell whether the list was taken anew or reused; mutable
  // because ExecutableNames is const.
  mutable int snapshots = 0;
  std::vector<std::u16string> ExecutableNames() const override {
    ++snapshots;
    return names;
  }
};

// An INI file as the system's reader sees it: sections and keys without regard to case.
// Writes land in `values` too, and are noted in order in `writes`.
class FakeIniFiles : public platform::IniFiles {
 public:
  explicit FakeIniFiles(Journal& journal) : journal_(journal) {}
  // Upper-cased "SECTION/KEY" -> value; absent entries read as the default.
  std::map<std::u16string, std::u16string> values;
  // The path last opened for reading; opening for writing leaves it alone, and the path of a write
  // is found in its Write record.
  std::u16string openedPath;
  int openReaders = 0;
  std::vector<std::u16string> keysRead;
  // Entries are not kept apart by file: section "Main" and key "Lang" are stored as "MAIN/LANG"
  // whatever path is opened later, so a value written to one file is read back from another.
  void Set(const std::u16string& section, const std::u16string& key, const std::u16string& value) {
    values[lib::AsciiUpper(section + u"/" + key)] = value;
  }

  // Keeps section and key in the caller's spelling, unlike the upper-cased keys of values. The
  // defaulted comparison lets tests compare whole lists of writes.
  struct Write {
    std::u16string path, section, key, value;
    bool operator==(const Write&) const = default;
  };
  std::vector<Write> writes;
  int openWriters = 0;
  // Key names whose writing fails as a file that may not be written does.
  std::set<std::u16string> failingKeys;

  std::unique_ptr<platform::IniReader> OpenForReading(const std::u16string& path) override {
    journal_.push_back("config read");
    openedPath = path;
    return std::make_unique<Reader>(*this);
  }
  // Leaves no journal entry, unlike opening for reading.
  std::unique_ptr<platform::IniWriter> OpenForWriting(const std::u16string& path) override {
    return std::make_unique<Writer>(*this, path);
  }

 private:
  // Reads the owner's live values, so it sees writes made after it was opened. It refers to the
  // owner until destroyed, so it must not outlive it; openReaders is back at 0 once the code under
  // test has let go of its readers.
  class Reader : public platform::IniReader {
   public:
    explicit Reader(FakeIniFiles& owner) : owner_(owner) { ++owner_.openReaders; }
    ~Reader() override { --owner_.openReaders; }
    std::u16string ReadString(const std::u16string& section, const std::u16string& key,
                              const std::u16string& defaultValue) override {
      owner_.keysRead.push_back(key);
      const auto it = owner_.values.find(lib::AsciiUpper(section + u"/" + key));
      return it == owner_.values.end() ? defaultValue : it->second;
    }

   private:
    FakeIniFiles& owner_;
  };
  class Writer : public platform::IniWriter {
   public:
    Writer(FakeIniFiles& owner, std::u16string path) : owner_(owner), path_(std::move(path)) {
      ++owner_.openWriters;
    }
    ~Writer() override { --owner_.openWriters; }
    // A copy would lower openWriters on destruction without having raised it.
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    void WriteString(const std::u16string& section, const std::u16string& key,
                     const std::u16string& value) override {
      // Thrown before anything is recorded, so a failed write appears neither in writes nor in
      // values. The key is compared in its exact spelling and without its section.
      if (owner_.failingKeys.contains(key)) throw platform::OsError(5, u"Access is denied.");
      owner_.writes.push_back({path_, section, key, value});
      owner_.Set(section, key, value);
    }

   private:
    FakeIniFiles& owner_;
    std::u16string path_;
  };
  Journal& journal_;
};

class FakeMessageBoxes : public platform::MessageBoxes {
 public:
  explicit FakeMessageBoxes(Journal& journal) : journal_(journal) {}
  std::vector<platform::MessageBoxRequest> shown;
  int answer = platform::kIdOk;
  // Returns the preset answer for every box; a test that needs different answers must change it
  // between calls.
  int Show(const platform::MessageBoxRequest& request) override {
    journal_.push_back("box " + FakeFileSystem::Narrow(request.caption));
    shown.push_back(request);
    return answer;
  }

 private:
  Journal& journal_;
};

class FakeLauncher : public platform::ProgramLauncher {
 public:
  explicit FakeLauncher(Journal& journal) : journal_(journal) {}
  std::vector<std::u16string> started;
  void StartDetached(const std::u16string& commandLine) override {
    journal_.push_back("start");
    started.push_back(commandLine);
  }
  std::vector<std::u16string> opened;
  // Recorded in opened but not in the journal, so its order relative to other steps cannot be
  // checked there.
  void ShellOpen(platform::WindowHandle, const std::u16string& target) override {
    opened.push_back(target);
  }

 private:
  Journal& journal_;
};

class FakeApplication : public platform::Application {
 public:
  explicit FakeApplication(Journal& journal) : journal_(journal) {}
  static constexpr platform::WindowHandle kHandle = 0x1234;
  std::u16string title = u"setup";
  bool initialized = false;
  platform::WindowHandle Handle() const override { return kHandle; }
  void Initialize() override {
    journal_.push_back("initialize");
    initialized = true;
  }
  void SetTitle(const std::u16string& newTitle) override { title = newTitle; }
  std::u16string Title() const override { return title; }
  // Gives no form, so code that goes on to use the result needs a different application fake.
  std::unique_ptr<platform::gui::Form> CreateForm(const platform::gui::FormSpec&,
                                                  platform::gui::FormEvents&) override {
    return nullptr;
  }
  // Returns at once instead of looping until Terminate.
  void Run() override { journal_.push_back("run"); }
  void ProcessMessages() override {}
  void Terminate() override { terminated = true; }
  bool Terminated() const override { return terminated; }
  bool terminated = false;

 private:
  Journal& journal_;
};

// Named shared memory shared by several simulated processes: a block lives while any
// FakeSharedMemoryNames (one per process) holds it open.
class SharedMemoryWorld {
 public:
  struct Block {
    std::vector<unsigned char> bytes;
  };
  // Weak pointers, so the world does not keep a block alive itself; the Memory and View objects
  // do. Once the last of them is gone the name stays in the map, but Find returns null and the
  // next Create starts a fresh block.
  std::map<std::u16string, std::weak_ptr<Block>> blocks;
  bool failCreate = false;
  bool failOpen = false;
  bool failMap = false;
  // Another copy's steps run once, right after the next creation of a block or the next read
  // of a view: copies started together, one between two steps of the other.
  std::function<void()> onceAfterCreate;
  std::function<void()> onceAfterRead;

  // The hook is emptied before it runs. Its steps usually create or read blocks themselves and
  // would otherwise set it off again without end; it may also install a new hook for the next
  // event.
  static void RunOnce(std::function<void()>& hook) {
    if (auto run = std::exchange(hook, nullptr)) run();
  }

  std::shared_ptr<Block> Find(const std::u16string& name) {
    const auto it = blocks.find(name);
    return it == blocks.end() ? nullptr : it->second.lock();
  }
  // Lets a test look into a block without setting off onceAfterRead. A block that no longer exists
  // reads as 0, the same as a zeroed one; the offset plus 4 must lie within the block.
  std::int32_t ReadInt32(const std::u16string& name, std::size_t offset) {
    std::int32_t value = 0;
    if (auto block = Find(name)) std::memcpy(&value, block->bytes.data() + offset, 4);
    return value;
  }
};

class FakeSharedMemoryNames : public platform::SharedMemoryNames {
 public:
  explicit FakeSharedMemoryNames(SharedMemoryWorld& world) : world_(world) {}
  std::vector<std::u16string> createdNames;

  // An existing block is joined with its contents and its original size, and the size asked for is
  // ignored. A new one starts zeroed.
  platform::CreatedSharedMemory Create(const std::u16string& name, std::size_t size) override {
    if (world_.failCreate) throw platform::OsError(5, u"Access is denied.");
    createdNames.push_back(name);
    auto block = world_.Find(name);
    // Must be taken before the block is created below, or each creation would look like a second
    // one.
    const bool existed = block != nullptr;
    if (!block) {
      block = std::make_shared<SharedMemoryWorld::Block>();
      block->bytes.assign(size, 0);
      world_.blocks[name] = block;
    }
    platform::CreatedSharedMemory created{std::make_unique<Memory>(world_, block), existed};
    // Runs when the block is already registered and held. If the hook creates the same name for a
    // second copy, that copy gets existed as true, while this caller still gets the false
    // determined earlier.
    SharedMemoryWorld::RunOnce(world_.onceAfterCreate);
    return created;
  }

  // Failure is reported as null here, whereas Create throws.
  std::unique_ptr<platform::SharedMemory> OpenExisting(const std::u16string& name) override {
    auto block = world_.Find(name);
    if (world_.failOpen || !block) return nullptr;
    return std::make_unique<Memory>(world_, block);
  }

 private:
  // Owns a share of the block, so the view stays usable after the Memory it came from has been
  // destroyed.
  class View : public platform::SharedView {
   public:
    View(SharedMemoryWorld& world, std::shared_ptr<SharedMemoryWorld::Block> block)
        : world_(world), block_(std::move(block)) {}
    std::int32_t ReadInt32(std::size_t offset) const override {
      std::int32_t value = 0;
      std::memcpy(&value, block_->bytes.data() + offset, 4);
      // Runs after the value has been copied out, so the caller gets the older state: if the block
      // holds 0 and the hook writes 1, this read still returns 0.
      SharedMemoryWorld::RunOnce(world_.onceAfterRead);
      return value;
    }
    void WriteInt32(std::size_t offset, std::int32_t value) override {
      std::memcpy(block_->bytes.data() + offset, &value, 4);
    }
    // Returns what was found, and the exchange took place exactly when that equals expected. With
    // 0 stored, exchanging 0 for 1 returns 0 and stores 1; the same call again returns 1 and
    // changes nothing. It does not run onceAfterRead.
    std::int32_t CompareExchangeInt32(std::size_t offset, std::int32_t expected,
                                      std::int32_t desired) override {
      std::int32_t found = 0;
      std::memcpy(&found, block_->bytes.data() + offset, 4);
      if (found == expected) std::memcpy(block_->bytes.data() + offset, &desired, 4);
      return found;
    }

   private:
    SharedMemoryWorld& world_;
    std::shared_ptr<SharedMemoryWorld::Block> block_;
  };

  class Memory : public platform::SharedMemory {
   public:
    Memory(SharedMemoryWorld& world, std::shared_ptr<SharedMemoryWorld::Block> block)
        : world_(world), block_(std::move(block)) {}
    // The requested length is ignored and the view covers the whole block.
    std::unique_ptr<platform::SharedView> MapView(std::size_t) override {
      if (world_.failMap) throw platform::OsError(8, u"Not enough memory resources.");
      return std::make_unique<View>(world_, block_);
    }

   private:
    SharedMemoryWorld& world_;
    std::shared_ptr<SharedMemoryWorld::Block> block_;
  };

  SharedMemoryWorld& world_;
};

class FakeWindowActions : public platform::WindowActions {
 public:
  std::set<platform::WindowHandle> minimized;
  std::vector<std::string> calls;
  bool IsMinimized(platform::WindowHandle window) const override {
    return minimized.contains(window);
  }
  // Also clears the minimized state, so a later IsMinimized answers false, as after a real
  // restore.
  void Restore(platform::WindowHandle window) override {
    calls.push_back("restore " + std::to_string(window));
    minimized.erase(window);
  }
  void BringToForeground(platform::WindowHandle window) override {
    calls.push_back("foreground " + std::to_string(window));
  }
};

}  // namespace kelvora::fakes
