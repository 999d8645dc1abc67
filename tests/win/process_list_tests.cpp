// The tool-help snapshot as the running-product check uses it: a real process under a product
// name, seen while it runs and gone once it has ended.
#include <gtest/gtest.h>

#include "lib/process_running.h"
#include "platform/win32/process_list_win32.h"
#include "support/child_process.h"
#include "support/files.h"
#include "support/folders.h"

namespace kelvora::wintest {
namespace {

using test_support::ChildProcess;
using test_support::CopyFromProgramFolder;
using test_support::TempFolder;

TEST(Win32ProcessList, FindsAStartedProductByNameUntilItEnds) {
  const TempFolder folder;
  const std::wstring product = folder / L"Vantrel.exe";
  CopyFromProgramFolder(L"idle_process.exe", product);
  // The argument bounds its life should the test die before ending it.
  ChildProcess running(product, {L"60"});
  const platform::win32::Win32ProcessList processes;

  // The case of ASCII letters does not matter; a name that is only a prefix does not match.
  EXPECT_TRUE(lib::IsProcessRunning(u"vantrel.EXE", processes));
  EXPECT_FALSE(lib::IsProcessRunning(u"Vantrel.ex", processes));

  running.Terminate();
  EXPECT_FALSE(lib::IsProcessRunning(u"vantrel.EXE", processes));
}

}  // namespace
}  // namespace kelvora::wintest
