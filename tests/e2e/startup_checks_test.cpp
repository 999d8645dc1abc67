// setup.exe's start-up checks, seen from outside: a payload folder laid out as a case needs,
// setup.exe started from it, its message boxes read and answered with OK.
//
// Every case checks the whole run: at most one box (the first failed check ends start-up,
// later checks keep quiet), exactly its caption, text, buttons and icon, then exit code 0.
// A run without a box passed every check: it reaches the language dialog (answered with
// Exit); a run with one never does.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cwctype>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "requirements_box.h"
#include "setup_run.h"
#include "support/files.h"

namespace kelvora::e2e {
namespace {

using test_support::NoiseBytes;

const MessageBoxInfo kPayloadBox =
    ErrorBox(L"Error",
             L"Setup files were not found, modified or damaged.\r\n\r\nTerminating application...");

const MessageBoxInfo kRunningProductBox =
    ErrorBox(L"Error",
             L"Kelvora smart dictionary is currently running, Quit from all Kelvora smart "
             L"dictionaries and try again.\r\n\r\nTerminating application...");

// Persian, written as code points: the Arabic yeh U+064A (not the Persian U+06CC) is part of
// the text as shipped.
const MessageBoxInfo kConfigurationBox = ErrorBox(
    L"\u062E\u0637\u0627",
    L"\u0628\u0631\u0646\u0627\u0645\u0647 \u0646\u0635\u0628 \u0642\u0627\u062F\u0631 "
    L"\u0628\u0647 \u062E\u0648\u0627\u0646\u062F\u0646 \u0645\u0642\u0627\u062F\u064A\u0631 "
    L"\u0635\u062D\u064A\u062D \u0646\u064A\u0633\u062A.",
    /*rightToLeft=*/true);

std::string IniWith(std::string_view keys) { return "[Setup]\r\n" + std::string(keys); }

struct StartupCase {
  std::string name;
  PayloadOptions payload = {};
  // A program running while setup starts (idle_process.exe under this name).
  std::optional<std::wstring> runningProgram = {};
  // The one box setup.exe shows; nothing: it shows none.
  std::optional<MessageBoxInfo> box = {};
};

void PrintTo(const StartupCase& c, std::ostream* out) { *out << c.name; }

std::string CaseName(const ::testing::TestParamInfo<StartupCase>& info) { return info.param.name; }

class StartupChecksBase : public SetupTest, public ::testing::WithParamInterface<StartupCase> {
 protected:
  void CheckRun() {
    const StartupCase& c = GetParam();
    LayOutPayload(c.payload);
    if (c.runningProgram) StartStandIn(*c.runningProgram);

    const SetupRun run = RunSetup();

    if (c.box) {
      ASSERT_EQ(run.boxes.size(), 1U) << ::testing::PrintToString(run.boxes);
      EXPECT_EQ(run.boxes[0].box, *c.box);
      EXPECT_TRUE(run.boxes[0].showsErrorIcon) << ::testing::PrintToString(run.boxes[0]);
    } else {
      EXPECT_TRUE(run.boxes.empty()) << ::testing::PrintToString(run.boxes);
    }
    EXPECT_EQ(run.reachedLanguageDialog, !c.box.has_value());
    EXPECT_EQ(run.exitCode, std::optional<DWORD>(0));
  }
};

// The normal runs need a screen that meets the requirements, or every case would fail on the
// requirements box instead of showing its own fault.
class StartupChecks : public StartupChecksBase {
 protected:
  void SetUp() override {
    ASSERT_GE(GetSystemMetrics(SM_CXSCREEN), kRequiredScreenWidth)
        << "run with a screen of 800 pixels or wider (the small-screen cases run apart)";
  }
};

// Run on a screen 640 pixels wide (a ctest run of its own).
class SmallScreenStartupChecks : public StartupChecksBase {
 protected:
  void SetUp() override {
    ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 640) << "these cases need a screen 640 pixels wide";
  }
};

TEST_P(StartupChecks, ShowsOnlyTheFirstFailureAndEndsWithZero) { CheckRun(); }
TEST_P(SmallScreenStartupChecks, ShowsOnlyTheFirstFailureAndEndsWithZero) { CheckRun(); }

std::string NameOfFile(std::wstring_view file) {
  std::string name;
  for (const wchar_t c : file) name += std::iswalnum(c) ? static_cast<char>(c) : '_';
  return name;
}

// Each required file left out alone (a misspelt name in the check shows here), and two at
// once (still one box).
std::vector<StartupCase> MissingFileCases() {
  std::vector<StartupCase> cases;
  for (const std::wstring_view file : kPayloadFiles) {
    cases.push_back(
        {.name = NameOfFile(file), .payload = {.omit = {std::wstring(file)}}, .box = kPayloadBox});
  }
  cases.push_back({.name = "la_en_txt_and_KData_pak",
                   .payload = {.omit = {L"la_en.txt", L"KData.pak"}},
                   .box = kPayloadBox});
  return cases;
}
INSTANTIATE_TEST_SUITE_P(MissingPayloadFile, StartupChecks, ::testing::ValuesIn(MissingFileCases()),
                         CaseName);

// Every product program, looked for by its file name without regard to letter case.
INSTANTIATE_TEST_SUITE_P(
    RunningProduct, StartupChecks,
    ::testing::Values(
        StartupCase{.name = "Vantrel", .runningProgram = L"Vantrel.exe", .box = kRunningProductBox},
        StartupCase{.name = "Wendal", .runningProgram = L"Wendal.exe", .box = kRunningProductBox},
        StartupCase{.name = "Gorsath", .runningProgram = L"Gorsath.exe", .box = kRunningProductBox},
        StartupCase{.name = "Ostrum", .runningProgram = L"Ostrum.exe", .box = kRunningProductBox},
        StartupCase{.name = "VANTREL_in_capitals",
                    .runningProgram = L"VANTREL.EXE",
                    .box = kRunningProductBox},
        // A name that merely contains a product's is another program.
        StartupCase{.name = "OldVantrel_is_not_a_product", .runningProgram = L"OldVantrel.exe"}),
    CaseName);

// Setup.ini as the system's profile reader sees it: values trimmed, other sections ignored.
INSTANTIATE_TEST_SUITE_P(
    Configuration, StartupChecks,
    ::testing::Values(
        StartupCase{.name = "as_shipped"},
        StartupCase{.name = "blanks_around_values",
                    .payload = {.setupIni = IniWith("AppName = Kelvora Dictionary \r\n"
                                                    "LinkExe =Kelvora.exe\r\n"
                                                    "ReqFreeSpace= 600\r\n")}},
        StartupCase{.name = "Unicode_file_with_a_Persian_name",
                    .payload = {.setupIni = Utf16FileBytes(
                                    u"[Setup]\r\nAppName=\u06A9\u0644\u0648\u0631\u0627\r\n"
                                    u"LinkExe=Kelvora.exe\r\nReqFreeSpace=600\r\n")}},
        StartupCase{.name = "without_AppName",
                    .payload = {.setupIni = IniWith("LinkExe=Kelvora.exe\r\nReqFreeSpace=600\r\n")},
                    .box = kConfigurationBox},
        StartupCase{.name = "blank_AppName",
                    .payload = {.setupIni = IniWith("AppName=   \r\nLinkExe=Kelvora.exe\r\n"
                                                    "ReqFreeSpace=600\r\n")},
                    .box = kConfigurationBox},
        StartupCase{.name = "without_LinkExe",
                    .payload = {.setupIni = IniWith("AppName=Kelvora Dictionary\r\n"
                                                    "ReqFreeSpace=600\r\n")},
                    .box = kConfigurationBox},
        StartupCase{.name = "ReqFreeSpace_zero",
                    .payload = {.setupIni = IniWith("AppName=Kelvora Dictionary\r\n"
                                                    "LinkExe=Kelvora.exe\r\nReqFreeSpace=0\r\n")},
                    .box = kConfigurationBox},
        StartupCase{
            .name = "ReqFreeSpace_with_a_unit",
            .payload = {.setupIni = IniWith("AppName=Kelvora Dictionary\r\n"
                                            "LinkExe=Kelvora.exe\r\nReqFreeSpace=600MB\r\n")},
            .box = kConfigurationBox},
        StartupCase{.name = "keys_in_another_section",
                    .payload = {.setupIni = "[Install]\r\nAppName=Kelvora Dictionary\r\n"
                                            "LinkExe=Kelvora.exe\r\nReqFreeSpace=600\r\n"},
                    .box = kConfigurationBox}),
    CaseName);

// A payload whose Setup.ini records the sizes and SHA-256 digests of four of its files (as
// tools/build-payload.sh records them, digests worked out apart from the program with Python's
// hashlib), the two archives "KData.pak" and "KCore.pak" of the same size. Each damage a payload
// meets on its way (a download cut short, a changed byte, files mixed up, a planted library) is
// refused with the payload box, before the language dialog.
const std::map<std::wstring, std::string, std::less<>> kRecordedFiles = {
    {L"KData.pak", "data archive stand-in, recorded\r\n"},
    {L"KCore.pak", "core archive stand-in, recorded\r\n"},
    {L"CompMod.pak", "components archive stand-in, recorded\r\n"},
    {L"unrar.dll", "archive library stand-in, recorded\r\n"}};
constexpr std::string_view kRecords =
    "KData.pak.Size=33\r\n"
    "KData.pak.SHA256=2d8082d009078654480f8ef2076d3798de0df3fd81dd5013c23c536f52072aef\r\n"
    "unrar.dll.Size=36\r\n"
    "unrar.dll.SHA256=e5df329e544c1898ae03e2fc06efa9a65aec52fc3470dd7a1cae2aae4b8e5f38\r\n"
    "KCore.pak.Size=33\r\n"
    "KCore.pak.SHA256=19a56ed306d2f41308e545cd618816e3fdae2e4290931431f0c62f653fcdef51\r\n"
    "CompMod.pak.Size=39\r\n"
    "CompMod.pak.SHA256=9d06baf338ca3f095e6fed029bae2a0c26b0bd71597d3a617ef34a91a895cf07\r\n";

PayloadOptions RecordedPayload(
    const std::function<void(std::map<std::wstring, std::string, std::less<>>&)>& damage,
    std::string_view records = kRecords) {
  PayloadOptions options{.setupIni = std::string(kUsableSetupIni) + std::string(records),
                         .contents = kRecordedFiles};
  damage(options.contents);
  return options;
}

std::vector<StartupCase> RecordedPayloadCases() {
  using Files = std::map<std::wstring, std::string, std::less<>>;
  std::vector<StartupCase> cases;
  cases.push_back({.name = "untouched", .payload = RecordedPayload([](Files&) {})});
  for (const wchar_t* archive : {L"KData.pak", L"KCore.pak", L"CompMod.pak"}) {
    const std::wstring name(archive);
    cases.push_back({.name = NameOfFile(name) + "_cut_short",
                     .payload = RecordedPayload([&](Files& f) { f[name].pop_back(); }),
                     .box = kPayloadBox});
    cases.push_back({.name = NameOfFile(name) + "_one_byte_changed",
                     .payload = RecordedPayload([&](Files& f) { f[name][3] ^= 0x20; }),
                     .box = kPayloadBox});
  }
  cases.push_back(
      {.name = "KData_pak_and_KCore_pak_swapped",
       .payload = RecordedPayload([](Files& f) { std::swap(f[L"KData.pak"], f[L"KCore.pak"]); }),
       .box = kPayloadBox});
  cases.push_back({.name = "unrar_dll_replaced",
                   .payload = RecordedPayload([](Files& f) { f.erase(L"unrar.dll"); }),
                   .box = kPayloadBox});
  cases.push_back({.name = "a_size_that_is_no_number",
                   .payload = RecordedPayload([](Files&) {}, "KData.pak.Size=33 bytes\r\n"),
                   .box = kPayloadBox});
  return cases;
}
INSTANTIATE_TEST_SUITE_P(RecordedPayload, StartupChecks,
                         ::testing::ValuesIn(RecordedPayloadCases()), CaseName);

// A usable Setup.ini as UTF-16 without its byte-order mark: the reader takes it for ANSI text.
std::string Utf16WithoutMark() {
  return Utf16FileBytes(
             u"[Setup]\r\nAppName=Kelvora Dictionary\r\nLinkExe=Kelvora.exe\r\n"
             u"ReqFreeSpace=600\r\n")
      .substr(2);
}

// Files no editor would write: the box when nothing usable comes out of them, and no crash or
// hang whatever comes.
INSTANTIATE_TEST_SUITE_P(
    HostileConfiguration, StartupChecks,
    ::testing::Values(StartupCase{.name = "AppName_line_of_10_MB",
                                  .payload = {.setupIni = IniWith("AppName=" +
                                                                  std::string(10'000'000, 'K') +
                                                                  "\r\nLinkExe=Kelvora.exe\r\n"
                                                                  "ReqFreeSpace=600\r\n")}},
                      StartupCase{.name = "noise",
                                  .payload = {.setupIni = NoiseBytes(64 * 1024)},
                                  .box = kConfigurationBox},
                      StartupCase{.name = "UTF16_without_its_mark",
                                  .payload = {.setupIni = Utf16WithoutMark()},
                                  .box = kConfigurationBox},
                      StartupCase{.name = "ReqFreeSpace_beyond_32_bits",
                                  .payload = {.setupIni = IniWith("AppName=Kelvora Dictionary\r\n"
                                                                  "LinkExe=Kelvora.exe\r\n"
                                                                  "ReqFreeSpace=4294967296\r\n")},
                                  .box = kConfigurationBox},
                      StartupCase{.name = "ReqFreeSpace_all_ones_in_hexadecimal",
                                  .payload = {.setupIni = IniWith("AppName=Kelvora Dictionary\r\n"
                                                                  "LinkExe=Kelvora.exe\r\n"
                                                                  "ReqFreeSpace=$FFFFFFFF\r\n")}}),
    CaseName);

// Several faults at once: the first check that fails is the only one that speaks.
INSTANTIATE_TEST_SUITE_P(
    SeveralFaults, StartupChecks,
    ::testing::Values(StartupCase{.name = "missing_file_and_running_product",
                                  .payload = {.omit = {L"la_en.txt"}},
                                  .runningProgram = L"Ostrum.exe",
                                  .box = kPayloadBox},
                      StartupCase{.name = "running_product_and_unusable_configuration",
                                  .payload = {.setupIni = IniWith("LinkExe=Kelvora.exe\r\n")},
                                  .runningProgram = L"Vantrel.exe",
                                  .box = kRunningProductBox},
                      StartupCase{.name = "missing_file_and_unusable_configuration",
                                  .payload = {.omit = {L"msvcr71.dll"}, .setupIni = IniWith("")},
                                  .box = kPayloadBox}),
    CaseName);

// A screen narrower than 800 pixels fails the requirements, after the payload and product
// checks and before the configuration.
INSTANTIATE_TEST_SUITE_P(
    Requirements, SmallScreenStartupChecks,
    ::testing::Values(StartupCase{.name = "complete_payload", .box = RequirementsBox()},
                      StartupCase{.name = "missing_file",
                                  .payload = {.omit = {L"la_en.txt"}},
                                  .box = kPayloadBox},
                      StartupCase{.name = "running_product",
                                  .runningProgram = L"Vantrel.exe",
                                  .box = kRunningProductBox},
                      StartupCase{.name = "unusable_configuration",
                                  .payload = {.setupIni = IniWith("LinkExe=Kelvora.exe\r\n")},
                                  .box = RequirementsBox()}),
    CaseName);

}  // namespace
}  // namespace kelvora::e2e
