#pragma once

// The GUI thread's pump, the shell's program starter and the DLL loader as the registration
// routines see them, all writing to one journal so that tests can check the order of steps:
// "pump", "start <file>", "ended? no", "wait", "close process", "load <path>",
// "export? <name>", "unload <path>".
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/application.h"
#include "platform/dll_loader.h"
#include "platform/os_error.h"
#include "platform/shell_starter.h"
#include "platform/utf.h"

namespace kelvora::fakes {

using Steps = std::vector<std::string>;

// The application as RunAndWait uses it: its window, its pump and the quit request.
class PumpingApplication : public platform::Application {
 public:
  explicit PumpingApplication(Steps& steps) : steps_(steps) {}
  static constexpr platform::WindowHandle kHandle = 0x4711;
  // The pass whose pump finds the quit message (1 for the first); 0: none comes.
  int quitAtPump = 0;
  // Runs inside the pump of that pass, as a message handler would.
  std::function<void(int pass)> duringPump;
  int pumps = 0;

  platform::WindowHandle Handle() const override { return kHandle; }
  void Initialize() override {}
  void SetTitle(const std::u16string&) override {}
  std::u16string Title() const override { return {}; }
  std::unique_ptr<platform::gui::Form> CreateForm(const platform::gui::FormSpec&,
                                                  platform::gui::FormEvents&) override {
    return nullptr;
  }
  void Run() override {}
  void ProcessMessages() override {
    ++pumps;
    steps_.push_back("pump");
    if (pumps == quitAtPump) terminated_ = true;
    if (duringPump) duringPump(pumps);
  }
  void Terminate() override { terminated_ = true; }
  bool Terminated() const override { return terminated_; }

 private:
  Steps& steps_;
  bool terminated_ = false;
};

// The shell: every start is recorded with its four strings; the program started ends when it
// has been looked at `checksUntilEnd` times, or never (0).
class FakeShellStarter : public platform::ShellStarter {
 public:
  explicit FakeShellStarter(Steps& steps) : steps_(steps) {}

  struct Start {
    platform::WindowHandle owner;
    std::u16string file, parameters, directory;
  };
  std::vector<Start> starts;
  bool cannotStart = false;
  bool raiseOnStart = false;
  int checksUntilEnd = 1;
  // Processes whose handle is still open, and whether the last one had ended when it was let go.
  int openProcesses = 0;
  bool lastEndedBeforeClose = false;

  std::unique_ptr<platform::StartedProcess> Start(platform::WindowHandle owner,
                                                  const std::u16string& file,
                                                  const std::u16string& parameters,
                                                  const std::u16string& directory) override {
    starts.push_back({owner, file, parameters, directory});
    steps_.push_back("start " + platform::Utf16ToUtf8(file));
    if (raiseOnStart) throw platform::OsError(5, u"Access is denied.");
    if (cannotStart) return nullptr;
    return std::make_unique<Process>(*this);
  }

 private:
  class Process : public platform::StartedProcess {
   public:
    explicit Process(FakeShellStarter& shell) : shell_(shell) { ++shell_.openProcesses; }
    ~Process() override {
      --shell_.openProcesses;
      shell_.lastEndedBeforeClose = Ended();
      shell_.steps_.push_back("close process");
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool HasEnded() const override {
      ++checks_;
      shell_.steps_.push_back(Ended() ? "ended? yes" : "ended? no");
      return Ended();
    }
    void WaitForEndOrMessage() const override { shell_.steps_.push_back("wait"); }

   private:
    bool Ended() const { return shell_.checksUntilEnd > 0 && checks_ >= shell_.checksUntilEnd; }

    FakeShellStarter& shell_;
    mutable int checks_ = 0;
  };

  Steps& steps_;
};

// DLLs by full path: a path the fake does not know cannot be loaded (missing file, not a DLL).
class FakeDllLoader : public platform::DllLoader {
 public:
  explicit FakeDllLoader(Steps& steps) : steps_(steps) {}

  struct Dll {
    std::set<std::string> exports;
    bool faultsWhileLoading = false;
  };
  std::map<std::u16string, Dll> dlls;
  int loaded = 0;  // DLLs loaded now

  std::unique_ptr<platform::LoadedDll> Load(const std::u16string& fullPath) override {
    steps_.push_back("load " + platform::Utf16ToUtf8(fullPath));
    const auto it = dlls.find(fullPath);
    if (it == dlls.end()) return nullptr;
    if (it->second.faultsWhileLoading) throw platform::OsError(998, u"Invalid access.");
    return std::make_unique<Loaded>(*this, fullPath, it->second.exports);
  }

 private:
  class Loaded : public platform::LoadedDll {
   public:
    Loaded(FakeDllLoader& loader, std::u16string path, std::set<std::string> exports)
        : loader_(loader), path_(std::move(path)), exports_(std::move(exports)) {
      ++loader_.loaded;
    }
    ~Loaded() override {
      --loader_.loaded;
      loader_.steps_.push_back("unload " + platform::Utf16ToUtf8(path_));
    }
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;

    bool HasExport(const std::string& name) const override {
      loader_.steps_.push_back("export? " + name);
      return exports_.contains(name);
    }

   private:
    FakeDllLoader& loader_;
    std::u16string path_;
    std::set<std::string> exports_;
  };

  Steps& steps_;
};

}  // namespace kelvora::fakes
