// The DLL loader against Wine's loader: what loads, what cannot, and what faults while it
// loads, measured with DLLs whose entry point fails in different ways.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/os_error.h"
#include "platform/win32/dll_loader_win32.h"
#include "platform/win32/wide_text.h"
#include "support/files.h"
#include "support/folders.h"
#include "support/step_error.h"

namespace kelvora::platform::win32 {
namespace {

using test_support::ProgramFolder;
using test_support::TempFolder;

// A copy of the test server whose header names another machine (i386): a DLL of the wrong
// machine type, made without a second compiler.
void WriteForeignMachineCopy(const std::wstring& target) {
  std::optional<std::string> image =
      test_support::ReadBytes(ProgramFolder() + L"registration_test_server.dll");
  if (!image || image->size() < 0x40) throw test_support::StepError("cannot read the server", 0);
  const std::size_t peOffset = static_cast<unsigned char>((*image)[0x3C]) |
                               static_cast<std::size_t>(static_cast<unsigned char>((*image)[0x3D]))
                                   << 8;
  if (image->size() < peOffset + 6 || image->compare(peOffset, 4, std::string("PE\0\0", 4)) != 0) {
    throw test_support::StepError("the server has no PE header", 0);
  }
  (*image)[peOffset + 4] = '\x4C';  // IMAGE_FILE_MACHINE_I386, little-endian
  (*image)[peOffset + 5] = '\x01';
  test_support::WriteBytes(target, *image);
}

TEST(Win32DllLoader, ALoadedDllAnswersForItsExportsAndGoesWithItsOwner) {
  const std::wstring path = ProgramFolder() + L"registration_plain_library.dll";
  Win32DllLoader loader;
  std::unique_ptr<LoadedDll> dll = loader.Load(FromWide(path));
  ASSERT_NE(dll, nullptr);
  EXPECT_NE(GetModuleHandleW(path.c_str()), nullptr);
  EXPECT_TRUE(dll->HasExport("DllUnregisterServer"));
  EXPECT_FALSE(dll->HasExport("DllRegisterServer"));
  EXPECT_FALSE(dll->HasExport("dllunregisterserver")) << "export names are exact";
  dll.reset();
  EXPECT_EQ(GetModuleHandleW(path.c_str()), nullptr) << "still loaded after its owner went";
}

TEST(Win32DllLoader, WhatCannotBeLoadedIsNothing) {
  TempFolder folder(L"kelvora-load");
  test_support::WriteBytes(folder / L"text.dll", "not a program\r\n");
  WriteForeignMachineCopy(folder / L"i386.dll");
  const struct {
    const char* name;
    std::wstring path;
  } cases[] = {
      {"no such file", folder / L"missing.dll"},
      {"no such folder", folder / L"missing\\missing.dll"},
      {"not a program", folder / L"text.dll"},
      {"another machine type", folder / L"i386.dll"},
      {"a folder", folder.Path()},
      {"an entry point that reports failure",
       ProgramFolder() + L"registration_refusing_server.dll"},
  };
  Win32DllLoader loader;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(loader.Load(FromWide(c.path)), nullptr);
  }
}

TEST(Win32DllLoader, AFaultWhileTheDllInitialisesIsRaisedAndGoesNoFurther) {
  const struct {
    const wchar_t* dll;
    std::uint32_t code;  // the loader's last error for it, measured under Wine
  } cases[] = {
      {L"registration_access_violation.dll", ERROR_NOACCESS},
      {L"registration_raising_server.dll", 0xE04B5631},  // the exception's own code
  };
  Win32DllLoader loader;
  for (const auto& c : cases) {
    SCOPED_TRACE(test_support::Utf8(c.dll));
    const std::wstring path = ProgramFolder() + c.dll;
    try {
      loader.Load(FromWide(path));
      ADD_FAILURE() << "loaded without an error";
    } catch (const OsError& error) {
      EXPECT_EQ(error.Code(), c.code);
    }
    EXPECT_EQ(GetModuleHandleW(path.c_str()), nullptr) << "left loaded";
  }
}

}  // namespace
}  // namespace kelvora::platform::win32
