// The archive library the payload ships, as the build makes it: loadable by full path and
// offering every export the installation steps call.
#include <gtest/gtest.h>

#include "platform/win32/scoped_handles.h"
#include "support/folders.h"

namespace kelvora::wintest {
namespace {

using platform::win32::UniqueLibrary;

class UnrarLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::wstring path = test_support::ProgramFolder() + L"unrar.dll";
    library_.Reset(LoadLibraryW(path.c_str()));
    ASSERT_TRUE(library_) << "LoadLibraryW failed, error " << GetLastError();
  }

  FARPROC Export(const char* name) const { return GetProcAddress(library_.Get(), name); }

  UniqueLibrary library_;
};

TEST_F(UnrarLibraryTest, ReportsAnInterfaceVersionOfAtLeast8) {
  // int PASCAL RARGetDllVersion(void): on x86_64 there is one calling convention.
  using GetVersionFn = int(WINAPI*)();
  const FARPROC exported = Export("RARGetDllVersion");
  ASSERT_NE(exported, nullptr);
  const auto getVersion = reinterpret_cast<GetVersionFn>(reinterpret_cast<void (*)()>(exported));
  EXPECT_GE(getVersion(), 8);
}

TEST_F(UnrarLibraryTest, ExportsTheFunctionsOfExtraction) {
  for (const char* name : {"RAROpenArchiveEx", "RARSetCallback", "RARReadHeaderEx",
                           "RARProcessFileW", "RARCloseArchive"}) {
    EXPECT_NE(Export(name), nullptr) << name;
  }
}

}  // namespace
}  // namespace kelvora::wintest
