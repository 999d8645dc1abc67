#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "platform/file_digests.h"

namespace kelvora::platform::win32 {

// The size of each read of a file being digested: large reads keep the system calls few.
inline constexpr std::size_t kDigestPieceBytes = std::size_t{1} << 20;

// Where the system's SHA-256 comes from.
enum class Sha256Source {
  kCng,        // bcrypt.dll, Windows Vista and later
  kCryptoApi,  // advapi32's "Microsoft Enhanced RSA and AES" provider, from Windows XP SP3 on
  kNone,
};

// SHA-256 over files with the system's own implementation: CNG where bcrypt.dll (loaded from
// the system folder by its full path, never from the payload folder) has it, else CryptoAPI.
// Nothing is loaded until a digest is first asked for.
class Win32FileDigests final : public FileDigests {
 public:
  Win32FileDigests();
  // Takes only this source (for the tests of each); kNone never has SHA-256.
  explicit Win32FileDigests(Sha256Source only);
  ~Win32FileDigests() override;
  Win32FileDigests(const Win32FileDigests&) = delete;
  Win32FileDigests& operator=(const Win32FileDigests&) = delete;

  // The source found on this system.
  Sha256Source Source();
  bool Sha256Available() override;
  std::unique_ptr<FileDigest> OpenSha256(const std::u16string& path) override;

 private:
  class Provider;
  Provider& Found();

  std::optional<Sha256Source> only_;
  std::unique_ptr<Provider> provider_;
};

}  // namespace kelvora::platform::win32
