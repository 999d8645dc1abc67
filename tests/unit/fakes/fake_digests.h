#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lib/path_text.h"
#include "platform/file_digests.h"
#include "platform/os_error.h"

namespace kelvora::fakes {

// Files as the system's SHA-256 reads them: each with the digest it gives and the sizes of the
// pieces it is read in. A file not listed cannot be opened.
class FakeFileDigests : public platform::FileDigests {
 public:
  struct File {
    platform::Sha256Digest digest{};
    std::vector<std::size_t> pieces;
    bool unreadable = false;  // opens, then its first read fails
  };
  // By upper-cased path.
  std::map<std::u16string, File> files;
  bool available = true;
  // Names of the files opened, in order.
  std::vector<std::u16string> opened;
  // Called after every piece read, e.g. to let time pass.
  std::function<void()> afterPiece;

  void Set(const std::u16string& path, platform::Sha256Digest digest,
           std::vector<std::size_t> pieces = {}) {
    files[lib::AsciiUpper(path)] = {digest, std::move(pieces), false};
  }

  bool Sha256Available() override { return available; }
  std::unique_ptr<platform::FileDigest> OpenSha256(const std::u16string& path) override {
    opened.push_back(lib::ExtractFileName(path));
    const auto file = files.find(lib::AsciiUpper(path));
    if (file == files.end()) {
      throw platform::OsError(2, u"The system cannot find the file specified.");
    }
    return std::make_unique<Reader>(file->second, afterPiece);
  }

 private:
  class Reader : public platform::FileDigest {
   public:
    Reader(const File& file, const std::function<void()>& afterPiece)
        : file_(file), afterPiece_(afterPiece) {}
    std::size_t DigestNextPiece() override {
      if (file_.unreadable) throw platform::OsError(23, u"Data error (cyclic redundancy check).");
      if (next_ == file_.pieces.size()) return 0;
      const std::size_t piece = file_.pieces[next_++];
      if (afterPiece_) afterPiece_();
      return piece;
    }
    platform::Sha256Digest Finish() override { return file_.digest; }

   private:
    const File& file_;
    const std::function<void()>& afterPiece_;
    std::size_t next_ = 0;
  };
};

// A digest whose every byte is `fill`, told apart from others in a test.
inline platform::Sha256Digest DigestOf(std::uint8_t fill) {
  platform::Sha256Digest digest{};
  digest.fill(fill);
  return digest;
}

}  // namespace kelvora::fakes
