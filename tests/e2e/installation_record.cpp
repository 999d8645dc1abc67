/*
 * Describes what an installation left on the machine as sorted lines of text, so that two
 * installations can be compared line by line. InstallationRecord gathers files, components,
 * registry values and links through the Add helpers, which append to one shared list. WriteRecord
 * and ReadRecord keep such a list as a UTF-8 file in the artefact folder, and RecordDifference
 * tells how two lists differ. What varies from run to run must stay out of the lines, or equal
 * installations would look different.
 */
#include "installation_record.h"

#include <windows.h>

#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <set>
#include <sstream>

#include "driver/driver.h"
#include "install/uninstall_entry.h"
#include "sample_payload.h"
#include "setup_run.h"
#include "system_state.h"

namespace kelvora::e2e {
namespace {

// The program group lives in the maker's folder of the start menu's programs.
constexpr wchar_t kMakerFolder[] = L"Marvestel";

// Two digits per byte, so 0x0A gives "0a". Without the cast a negative char such as 0xFF would
// widen to ffffffff, which does not fit the buffer of two digits and a NUL.
std::wstring Hex(std::string_view bytes) {
  std::wstring text;
  for (const char c : bytes) {
    wchar_t digits[4] = {};
    swprintf(digits, std::size(digits), L"%02x", static_cast<unsigned char>(c));
    text += digits;
  }
  return text;
}

// A registry value as a record line shows it: its type, then text, a number or bytes.
std::wstring ValueText(const RegistryValue& value) {
  switch (value.type) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
      // The bytes are copied into a wide string instead of being read in place, as a char buffer
      // promises no alignment for wchar_t. Four bytes holding "N" and its NUL give two characters;
      // the NUL is then removed and the line reads REG_SZ "N".
      std::wstring text(value.bytes.size() / sizeof(wchar_t), L'\0');
      std::copy(value.bytes.begin(),
                value.bytes.begin() + static_cast<std::ptrdiff_t>(text.size() * sizeof(wchar_t)),
                reinterpret_cast<char*>(text.data()));
      // A missing NUL is written into the line, so two values that differ only in it do not look
      // alike.
      const bool terminated = text.ends_with(L'\0');
      if (terminated) text.pop_back();
      return (value.type == REG_SZ ? L"REG_SZ \"" : L"REG_EXPAND_SZ \"") + text + L"\"" +
             (terminated ? L"" : L" without its terminating NUL");
    }
    case REG_DWORD:
      // A REG_DWORD of another size falls through to the general form: the two bytes 01 00 read
      // "type 4 0100".
      if (value.bytes.size() == sizeof(DWORD)) {
        DWORD number = 0;
        std::copy(value.bytes.begin(), value.bytes.end(), reinterpret_cast<char*>(&number));
        return L"REG_DWORD " + std::to_wstring(number);
      }
      break;
    default:
      break;
  }
  return L"type " + std::to_wstring(value.type) + L" " + Hex(value.bytes);
}

// Size and fingerprint appear together or not at all: if either reading fails, the line says
// "unreadable" and the record still goes on.
std::wstring Fingerprinted(const std::wstring& file) {
  const std::optional<std::uint64_t> value = Fingerprint(file);
  const std::optional<std::string> bytes = test_support::ReadBytes(file);
  if (!value || !bytes) return L"unreadable";
  return std::to_wstring(bytes->size()) + L" bytes, fingerprint " + std::to_wstring(*value);
}

// Adds one line per value of this key alone. Subkeys are not entered, so callers name each one
// they want, and a key without values leaves no line. The empty name is the key's default value.
void AddKey(std::vector<std::wstring>& lines, const std::wstring& key) {
  for (const std::wstring& name : MachineValueNames(key)) {
    const std::wstring place = L"registry " + key + L"\\" + (name.empty() ? L"(default)" : name);
    if (name == L"InstallDate") {
      // The day of the run: only that it is there.
      lines.push_back(place + L" (the day of the installation)");
      continue;
    }
    const std::optional<RegistryValue> value = MachineValue(key, name);
    lines.push_back(place + L" = " + (value ? ValueText(*value) : L"unreadable"));
  }
}

// A link that cannot be read still gets its line, so it shows up in a comparison.
void AddLink(std::vector<std::wstring>& lines, const std::wstring& file) {
  const std::optional<LinkInfo> link = ReadLink(file);
  lines.push_back(L"link " + file +
                  (link ? L" -> \"" + link->target + L"\" in \"" + link->workingFolder +
                              L"\" arguments \"" + link->arguments + L"\" description \"" +
                              link->description + L"\""
                        : L" unreadable"));
}

std::string Utf8Text(const std::wstring& text) {
  // The conversion calls reject a length of zero, so empty text is answered before them. The first
  // call only measures; with an explicit length no terminating NUL is counted or written.
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), size,
                      nullptr, nullptr);
  return bytes;
}

std::wstring WideText(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring text(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
  return text;
}

std::wstring RecordPath(const std::wstring& name) { return (ArtefactFolder() / name).wstring(); }

}  // namespace

const std::vector<std::wstring>& CaptureComponentNames() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<std::wstring> names = {
      L"WMonitorX.dll", L"WCaptureX.dll", L"WMonitor.dll", L"WCapture.dll",
      L"WCustom.dll",   L"WHook.dll",     L"TCCons.dll"};
  return names;
}

// Splits a list of the form "A=B,C=D" into the entries A.dll with B and C.dll with D. Each item
// needs its equals sign.
std::map<std::wstring, std::wstring> SampleServers() {
  std::map<std::wstring, std::wstring> servers;
  std::wstringstream list(KELVORA_SAMPLE_SERVERS);
  for (std::wstring item; std::getline(list, item, L',');) {
    const std::size_t equals = item.find(L'=');
    servers[item.substr(0, equals) + L".dll"] = item.substr(equals + 1);
  }
  return servers;
}

std::wstring SampleUninstallKey() {
  return Wide(install::kUninstallKeysPath) + L"\\" + SampleProductNames().appName;
}

std::wstring MakerKey() { return Wide(install::kMakerKeyPath); }

// `installDir` must end with a backslash, because file names are appended to it directly.
std::vector<std::wstring> InstallationRecord(const std::wstring& installDir) {
  std::vector<std::wstring> lines;
  const FolderContents installed = ContentsOf(installDir);
  for (const std::wstring& file : installed.files) {
    lines.push_back(L"file " + file + L": " + Fingerprinted(installDir + file));
  }
  for (const std::wstring& folder : installed.folders) lines.push_back(L"folder " + folder);

  const std::wstring system = SystemFolder();
  for (const std::wstring& name : CaptureComponentNames()) {
    // A component that is absent is recorded too: its attributes then read 4294967295, the value
    // of INVALID_FILE_ATTRIBUTES.
    const DWORD attributes = GetFileAttributesW((system + name).c_str());
    lines.push_back(L"component " + name + L": " + Fingerprinted(system + name) + L", attributes " +
                    std::to_wstring(attributes));
  }
  for (const auto& [server, clsid] : SampleServers()) {
    AddKey(lines, L"Software\\Classes\\CLSID\\" + clsid);
    // InprocServer32 is a subkey, which AddKey does not reach from the class's own key.
    AddKey(lines, L"Software\\Classes\\CLSID\\" + clsid + L"\\InprocServer32");
  }
  AddKey(lines, SampleUninstallKey());
  AddKey(lines, MakerKey());

  const std::wstring commonDesktop = SpecialFolder(CSIDL_COMMON_DESKTOPDIRECTORY) + L"\\";
  // Every file on the common desktop gets a line, whichever program put it there.
  for (const std::wstring& file : ContentsOf(commonDesktop).files) {
    AddLink(lines, commonDesktop + file);
  }
  const std::wstring makerFolder = SpecialFolder(CSIDL_PROGRAMS) + L"\\" + kMakerFolder + L"\\";
  const FolderContents group = ContentsOf(makerFolder);
  for (const std::wstring& folder : group.folders) lines.push_back(L"group folder " + folder);
  for (const std::wstring& file : group.files) AddLink(lines, makerFolder + file);
  // The user's desktop may be the machine's own home folder under Wine: only the product's
  // link there is looked at.
  const std::wstring userLink =
      SpecialFolder(CSIDL_DESKTOPDIRECTORY) + L"\\" + SampleProductNames().linkName + L".lnk";
  // Without this check a link that was never made would be recorded as "unreadable" instead of
  // leaving no line.
  if (test_support::Exists(userLink)) AddLink(lines, userLink);

  // Makes the record independent of the order in which the system lists files and registry values.
  std::sort(lines.begin(), lines.end());
  return lines;
}

std::string RecordDifference(const std::vector<std::wstring>& expected,
                             const std::vector<std::wstring>& found) {
  // Sets give set_difference the sorted input it needs, but they merge equal lines. The count is
  // therefore compared at the end: {a, a} against {a} has no differing line and reports "a line
  // repeated".
  const std::set<std::wstring> a(expected.begin(), expected.end());
  const std::set<std::wstring> b(found.begin(), found.end());
  std::vector<std::wstring> missing;
  std::vector<std::wstring> added;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(missing));
  std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(added));
  std::string text;
  for (const std::wstring& line : missing) text += "\n  only expected: " + Escaped(line);
  for (const std::wstring& line : added) text += "\n  only found:    " + Escaped(line);
  if (text.empty() && expected.size() != found.size()) text = "\n  a line repeated";
  return text;
}

void WriteRecord(const std::wstring& name, const std::vector<std::wstring>& lines) {
  std::wstring text;
  // Each line, the last included, ends with a newline; std::getline in ReadRecord removes it again
  // and yields no extra empty line at the end.
  for (const std::wstring& line : lines) text += line + L"\n";
  WriteBytes(RecordPath(name), Utf8Text(text));
}

std::optional<std::vector<std::wstring>> ReadRecord(const std::wstring& name) {
  const std::optional<std::string> bytes = test_support::ReadBytes(RecordPath(name));
  // No readable file gives an empty optional, whereas an empty file gives a record without lines.
  if (!bytes) return std::nullopt;
  std::vector<std::wstring> lines;
  std::istringstream stream(*bytes);
  for (std::string line; std::getline(stream, line);) lines.push_back(WideText(line));
  return lines;
}

// The result is ignored, so removing a record that does not exist is no error.
void RemoveRecord(const std::wstring& name) { DeleteFileW(RecordPath(name).c_str()); }

}  // namespace kelvora::e2e
