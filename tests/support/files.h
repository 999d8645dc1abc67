#pragma once

// Files a test lays out for the code under test and reads back afterwards, byte for byte.
#include <cstddef>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>

namespace kelvora::test_support {

// Writes `bytes` to `path` as they are (no newline translation, no byte-order mark added),
// replacing a file that is there. Throws StepError naming the caller's line on failure.
void WriteBytes(const std::wstring& path, std::string_view bytes,
                std::source_location where = std::source_location::current());

// The bytes of the whole file; nothing when it cannot be opened or read.
std::optional<std::string> ReadBytes(const std::wstring& path);

// `size` bytes of deterministic noise: the same garbage on every run, for files no editor
// would write.
std::string NoiseBytes(std::size_t size);

enum class PathKind { kFileOrFolder, kFile, kFolder };

// Whether `path` names something of `kind` in the file system.
bool Exists(const std::wstring& path, PathKind kind = PathKind::kFileOrFolder);

// Copies the file `name` of the test program's folder (see ProgramFolder) to `target`, which
// must not exist yet. Throws StepError naming the caller's line on failure.
void CopyFromProgramFolder(std::wstring_view name, const std::wstring& target,
                           std::source_location where = std::source_location::current());

}  // namespace kelvora::test_support
