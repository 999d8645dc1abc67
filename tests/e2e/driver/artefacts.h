#pragma once

// Test artefacts: files a run leaves for a person to look at afterwards (screenshots).
#include <windows.h>

#include <filesystem>
#include <string_view>

namespace kelvora::e2e {

// The folder named by the environment variable KELVORA_ARTEFACTS (a Windows path; under Wine
// a Unix folder is reached as Z:/its/path), or else "artefacts" beside the test program.
// Created when missing.
std::filesystem::path ArtefactFolder();

// Saves a screenshot of the whole screen as ArtefactFolder()/<name>.bmp, characters that
// cannot be in a file name replaced by '_'; answers the file's path. Throws DriverError on
// failure.
std::filesystem::path SaveScreenshot(std::wstring_view name);

// The same for `area` of the screen only (screen coordinates: a window's ScreenRect).
std::filesystem::path SaveScreenshot(std::wstring_view name, const RECT& area);

}  // namespace kelvora::e2e
