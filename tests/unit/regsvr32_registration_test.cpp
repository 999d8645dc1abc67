/*
 * Drives registering and unregistering a DLL through regsvr32 with fakes in place of the
 * application, the shell, the DLL loader and the folder lookup. The first three write into one
 * shared step list, so a test can compare the exact order of loading, looking for the entry point,
 * starting the tool, waiting and unloading. The two routines differ in the switch handed to the
 * tool, /i or /u, and several tables run through both. The answer stays true when the DLL is no
 * server or the tool cannot run, and is false when an error is raised on the way.
 */
#include "lib/regsvr32_registration.h"

#include <gtest/gtest.h>

#include <string>

#include "fakes/fake_registration.h"
#include "fakes/fake_shell.h"

namespace kelvora::lib {
namespace {

using fakes::FakeDllLoader;
using fakes::FakeShell;
using fakes::FakeShellStarter;
using fakes::PumpingApplication;
using fakes::Steps;

const std::u16string kServer = u"C:\\windows\\system32\\WCaptureX.dll";
// The step list holds narrow strings, so the same path is needed in this form too and must be
// changed together with kServer.
const std::string kServerUtf8 = "C:\\windows\\system32\\WCaptureX.dll";
// The step names the tool's file alone. Its parameters and folder are not in the step list and are
// checked through shell.starts.
const std::string kStartTool = "start C:\\windows\\system32\\regsvr32.exe";

class Regsvr32RegistrationTest : public ::testing::Test {
 protected:
  // Assigns the whole entry, so a second call for the same path replaces the exports. The false is
  // the flag that makes loading fault.
  void AddDll(const std::u16string& path, std::set<std::string> exports) {
    loader.dlls[path] = {std::move(exports), false};
  }

  // Members are constructed in the order they are declared: the list has to exist before the fakes
  // that take it, and the fakes before registration, which is built from them.
  Steps steps;
  PumpingApplication application{steps};
  FakeShellStarter shell{steps};
  FakeDllLoader loader{steps};
  FakeShell folders;
  Regsvr32Registration registration{application, shell, loader, folders};
};

// Both routines, as the callers use them.
enum class Routine { kRegister, kUnregister };
// Takes the ServerRegistration base, so the tests call through the interface and not through the
// concrete class.
bool Call(ServerRegistration& registration, Routine routine, const std::u16string& path) {
  return routine == Routine::kRegister ? registration.RegisterServer(path)
                                       : registration.UnregisterServer(path);
}

TEST_F(Regsvr32RegistrationTest, TheToolGetsTheQuotedPathAndTheQuotedFolder) {
  const std::u16string persian = u"\u0641\u0631\u0647\u0646\u06AF";  // with keheh U+06AF
  const struct {
    const char* name;
    Routine routine;
    std::u16string dll, parameters, directory;
  } cases[] = {
      {"system folder", Routine::kRegister, kServer,
       u" /i /s \"C:\\windows\\system32\\WCaptureX.dll\"", u"\"C:\\windows\\system32\""},
      {"unregistering", Routine::kUnregister, kServer,
       u" /u /s \"C:\\windows\\system32\\WCaptureX.dll\"", u"\"C:\\windows\\system32\""},
      {"a drive's root keeps its backslash", Routine::kRegister, u"C:\\x.dll",
       u" /i /s \"C:\\x.dll\"", u"\"C:\\\""},
      {"blanks", Routine::kRegister, u"C:\\Program Files\\Kelvora Dictionary\\W X.dll",
       u" /i /s \"C:\\Program Files\\Kelvora Dictionary\\W X.dll\"",
       u"\"C:\\Program Files\\Kelvora Dictionary\""},
      {"Persian letters", Routine::kUnregister, u"D:\\" + persian + u"\\" + persian + u".dll",
       u" /u /s \"D:\\" + persian + u"\\" + persian + u".dll\"", u"\"D:\\" + persian + u"\""},
      {"a network share", Routine::kRegister, u"\\\\server\\share\\x.dll",
       u" /i /s \"\\\\server\\share\\x.dll\"", u"\"\\\\server\\share\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One fixture serves the whole table, so the starts of the case before must go or the count of
    // one below would fail.
    shell.starts.clear();
    // Only the registration entry point: unregistering looks for that one too.
    AddDll(c.dll, {"DllRegisterServer"});

    EXPECT_TRUE(Call(registration, c.routine, c.dll));
    // An ASSERT, because the lines below index the first start, which does not exist if nothing
    // was started.
    ASSERT_EQ(shell.starts.size(), 1U);
    EXPECT_EQ(shell.starts[0].owner, PumpingApplication::kHandle);
    EXPECT_EQ(shell.starts[0].file, u"C:\\windows\\system32\\regsvr32.exe");
    EXPECT_EQ(shell.starts[0].parameters, c.parameters);
    EXPECT_EQ(shell.starts[0].directory, c.directory);
    // Every load must have been matched by an unload once the call returns.
    EXPECT_EQ(loader.loaded, 0);
  }
}

// The tool is started by its full path in the system folder as the process sees it, never by
// its bare name, which the system would look for in setup's own folder first.
TEST_F(Regsvr32RegistrationTest, TheToolComesFromTheSystemFolderAlone) {
  const struct {
    const char* name;
    std::u16string systemFolder;
    std::u16string tool;  // empty: nothing is started
  } cases[] = {
      {"64-bit Windows' own", u"C:\\Windows\\system32", u"C:\\Windows\\system32\\regsvr32.exe"},
      {"a 32-bit program on 64-bit Windows", u"C:\\WINDOWS\\SysWOW64",
       u"C:\\WINDOWS\\SysWOW64\\regsvr32.exe"},
      {"reported with a trailing backslash", u"D:\\WINNT\\System32\\",
       u"D:\\WINNT\\System32\\regsvr32.exe"},
      {"a system folder that cannot be read", u"", u""},
  };
  AddDll(kServer, {"DllRegisterServer"});
  for (const auto& c : cases) {
    for (const Routine routine : {Routine::kRegister, Routine::kUnregister}) {
      SCOPED_TRACE(c.name + std::string(routine == Routine::kRegister ? ", register" : ", unreg"));
      shell.starts.clear();
      folders.systemDirectory = c.systemFolder;
      // Without a system folder there is no full path to start, and the routine then skips the
      // tool rather than fall back to the bare name. The answer is true all the same.
      EXPECT_TRUE(Call(registration, routine, kServer));
      if (c.tool.empty()) {
        EXPECT_TRUE(shell.starts.empty()) << "nothing runs";
      } else {
        ASSERT_EQ(shell.starts.size(), 1U);
        EXPECT_EQ(shell.starts[0].file, c.tool);
      }
      EXPECT_EQ(loader.loaded, 0);
    }
  }
}

TEST_F(Regsvr32RegistrationTest, ADllThatIsNoServerIsPassedOverWithTrue) {
  // Has the unregistration entry point but not DllRegisterServer, so unregistering passes it over
  // as well.
  AddDll(u"C:\\plain.dll", {"DllUnregisterServer", "DllInstall", "DllGetClassObject"});
  const struct {
    const char* name;
    std::u16string dll;
    // A DLL that did not load has no unload step, while one that loaded but lacks the entry point
    // is unloaded again at once.
    Steps steps;
  } cases[] = {
      {"no file there, or not loadable", u"C:\\missing.dll", {"load C:\\missing.dll"}},
      {"no registration entry point",
       u"C:\\plain.dll",
       {"load C:\\plain.dll", "export? DllRegisterServer", "unload C:\\plain.dll"}},
  };
  for (const auto& c : cases) {
    for (const Routine routine : {Routine::kRegister, Routine::kUnregister}) {
      SCOPED_TRACE(c.name + std::string(routine == Routine::kRegister ? ", register" : ", unreg"));
      steps.clear();
      EXPECT_TRUE(Call(registration, routine, c.dll));
      EXPECT_EQ(steps, c.steps);
      // The starts are not cleared between cases, since a single one anywhere in this test is a
      // failure.
      EXPECT_TRUE(shell.starts.empty()) << "nothing runs";
      EXPECT_EQ(loader.loaded, 0);
    }
  }
}

TEST_F(Regsvr32RegistrationTest, TheDllStaysLoadedUntilTheToolHasEnded) {
  AddDll(kServer, {"DllRegisterServer", "DllUnregisterServer"});
  // The first look finds the tool running and the second finds it ended, which gives two pumps
  // with one wait between them in the list below.
  shell.checksUntilEnd = 2;

  EXPECT_TRUE(registration.UnregisterServer(kServer));
  // The unload has to come last, after the process handle is closed. An unload straight after the
  // export lookup would leave the other tests content and fail only here.
  const Steps expected = {"load " + kServerUtf8,
                          "export? DllRegisterServer",
                          kStartTool,
                          "pump",
                          "ended? no",
                          "wait",
                          "pump",
                          "ended? yes",
                          "close process",
                          "unload " + kServerUtf8};
  EXPECT_EQ(steps, expected);
}

TEST_F(Regsvr32RegistrationTest, HowTheToolFaredDoesNotChangeTheAnswer) {
  AddDll(kServer, {"DllRegisterServer"});
  const struct {
    const char* name;
    bool cannotStart;
    int quitAtPump;
  } cases[] = {
      {"the tool cannot be started", true, 0},
      {"a quit request ends the wait early", false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    shell.cannotStart = c.cannotStart;
    // With 0 the tool never ends by itself, so in the second case only the quit request can end
    // the wait.
    shell.checksUntilEnd = 0;
    application.quitAtPump = c.quitAtPump;
    EXPECT_TRUE(registration.RegisterServer(kServer));
    EXPECT_EQ(loader.loaded, 0);
  }
}

TEST_F(Regsvr32RegistrationTest, AnErrorRaisedMeanwhileIsFalseAndReleasesTheDll) {
  const struct {
    const char* name;
    bool faultWhileLoading;
    bool raiseOnStart;
    bool raiseInPump;
    // What is released follows from what was acquired: a fault while loading leaves nothing to
    // unload, a failed start leaves no process to close, and an error during the pump needs both,
    // the process first.
    Steps steps;
  } cases[] = {
      {"fault while the DLL loads", true, false, false, {"load " + kServerUtf8}},
      {"error while starting the tool",
       false,
       true,
       false,
       {"load " + kServerUtf8, "export? DllRegisterServer", kStartTool, "unload " + kServerUtf8}},
      {"error raised by a handler while the tool runs",
       false,
       false,
       true,
       {"load " + kServerUtf8, "export? DllRegisterServer", kStartTool, "pump", "close process",
        "unload " + kServerUtf8}},
  };
  for (const auto& c : cases) {
    for (const Routine routine : {Routine::kRegister, Routine::kUnregister}) {
      SCOPED_TRACE(c.name + std::string(routine == Routine::kRegister ? ", register" : ", unreg"));
      steps.clear();
      // Written directly and not through AddDll, which would set the fault flag to false.
      loader.dlls[kServer] = {{"DllRegisterServer"}, c.faultWhileLoading};
      shell.raiseOnStart = c.raiseOnStart;
      shell.checksUntilEnd = 0;
      // Holds the case by reference, which is sound because the handler is replaced in each round
      // and runs only during the call below.
      application.duringPump = [&c](int) {
        if (c.raiseInPump) throw platform::OsError(1400, u"Invalid window handle.");
      };

      // The error must not leave the routine: it is caught inside and becomes false, the one
      // answer that tells it from a DLL passed over.
      EXPECT_FALSE(Call(registration, routine, kServer));
      EXPECT_EQ(steps, c.steps);
      EXPECT_EQ(loader.loaded, 0);
      EXPECT_EQ(shell.openProcesses, 0);
    }
  }
}

}  // namespace
}  // namespace kelvora::lib
