#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace kelvora::platform {

// A SHA-256 digest, its 32 bytes in the order the algorithm gives them.
using Sha256Digest = std::array<std::uint8_t, 32>;

// One file being digested, read front to back in large pieces; the file is closed when the
// object goes.
class FileDigest {
 public:
  virtual ~FileDigest() = default;
  // Reads the next piece of the file and adds it to the digest; answers how many bytes it took,
  // 0 once the file has ended. Raises OsError when the file cannot be read.
  virtual std::size_t DigestNextPiece() = 0;
  // The digest of every byte read so far; called once, after the last piece.
  virtual Sha256Digest Finish() = 0;
};

// The system's own SHA-256 over files.
class FileDigests {
 public:
  virtual ~FileDigests() = default;
  // False on a system that has no SHA-256 of its own.
  virtual bool Sha256Available() = 0;
  // Opens the file for reading, sharing it with readers only. Raises OsError when it cannot.
  virtual std::unique_ptr<FileDigest> OpenSha256(const std::u16string& path) = 0;
};

}  // namespace kelvora::platform
