#pragma once

// What an installation of the sample left on the system, as one fact a line: two installations
// that left the same have the same record, so that an installation made one way (unattended) can
// be compared with one made another way (the wizard) on another fresh prefix. Records are kept
// between scenarios as artefact files.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelvora::e2e {

// The capture components setup puts in the system folder, the two COM servers first.
const std::vector<std::wstring>& CaptureComponentNames();

// The two servers of the sample and the class each registers ("WCaptureX.dll" -> "{...}"), from
// the sample's build.
std::map<std::wstring, std::wstring> SampleServers();

// The uninstall entry of the sample product and the maker's key, under HKEY_LOCAL_MACHINE.
std::wstring SampleUninstallKey();
std::wstring MakerKey();

// The record of an installation into `installDir` (with its trailing backslash), sorted:
//   every file of the folder with its size and a fingerprint of its bytes (Config.INI and
//   FList.txt included), every folder; the capture components with their fingerprints and
//   attributes, the servers' class keys; every value of the uninstall entry and of the maker's
//   key with its type and data (InstallDate by its presence only: it is the day of the run);
//   the links on the all-users desktop, in the maker's program folder and the product's link on
//   the user's desktop, read back through the shell.
std::vector<std::wstring> InstallationRecord(const std::wstring& installDir);

// The lines only one of two records holds, for a failure's message; empty when they are equal.
std::string RecordDifference(const std::vector<std::wstring>& expected,
                             const std::vector<std::wstring>& found);

// A record kept as the artefact file `name` (UTF-8), so that a later scenario can read it.
void WriteRecord(const std::wstring& name, const std::vector<std::wstring>& lines);
std::optional<std::vector<std::wstring>> ReadRecord(const std::wstring& name);
// Removes a record left by an earlier test run, so that only this run's can be read.
void RemoveRecord(const std::wstring& name);

}  // namespace kelvora::e2e
