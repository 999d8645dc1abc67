/*
 * Computes the SHA-256 of files with an implementation the system provides. The first need of one
 * makes Found() build a Provider, which tries CNG, then CryptoAPI, and keeps the first that works.
 * OpenSha256 pairs an open file with a new hash from it; the caller runs DigestNextPiece until it
 * answers 0, then takes the result with Finish. Hashes borrow the provider's handles, so a
 * Win32FileDigests must outlive the digests it hands out. Failures to open, read or hash are
 * thrown, while a source that cannot be set up is just passed over.
 */
#include "platform/win32/file_digests_win32.h"

#include <windows.h>
// windows.h first: the two below build on its types.
#include <bcrypt.h>
#include <wincrypt.h>

#include <vector>

#include "platform/os_error.h"
#include "platform/win32/last_error.h"
#include "platform/win32/scoped_handles.h"
#include "platform/win32/system_libraries.h"
#include "platform/win32/wide_text.h"

namespace kelvora::platform::win32 {
namespace {

// One running SHA-256.
class Sha256Hash {
 public:
  // Virtual because hashes are owned and destroyed through pointers to this base.
  virtual ~Sha256Hash() = default;
  virtual void Add(const std::uint8_t* data, std::size_t size) = 0;
  virtual Sha256Digest Finish() = 0;
};

// CNG calls return their status instead of setting the thread's last error, so RaiseLastOsError
// would report an unrelated code here.
[[noreturn]] void RaiseCngError(NTSTATUS status, const char16_t* call) {
  throw OsError(static_cast<std::uint32_t>(status),
                std::u16string(call) + u" of the system's SHA-256 (CNG) failed.");
}

// CNG, looked up at run time: bcrypt.dll is not on Windows XP, and it is not one of Windows'
// known DLLs, so it is loaded from the system folder by its full path.
class CngSha256 {
 public:
  // Does not report its own failed steps: each one returns early with algorithm_ null, which
  // Available() then shows.
  CngSha256() : library_(LoadSystemLibrary(L"bcrypt.dll")) {
    open_ = LibraryFunction<decltype(&BCryptOpenAlgorithmProvider)>(library_,
                                                                    "BCryptOpenAlgorithmProvider");
    close_ = LibraryFunction<decltype(&BCryptCloseAlgorithmProvider)>(
        library_, "BCryptCloseAlgorithmProvider");
    property_ = LibraryFunction<decltype(&BCryptGetProperty)>(library_, "BCryptGetProperty");
    create_ = LibraryFunction<decltype(&BCryptCreateHash)>(library_, "BCryptCreateHash");
    hashData_ = LibraryFunction<decltype(&BCryptHashData)>(library_, "BCryptHashData");
    finish_ = LibraryFunction<decltype(&BCryptFinishHash)>(library_, "BCryptFinishHash");
    destroy_ = LibraryFunction<decltype(&BCryptDestroyHash)>(library_, "BCryptDestroyHash");
    // Returning before anything is opened keeps algorithm_ null, so Close() never calls through a
    // close_ that was not found.
    if (!open_ || !close_ || !property_ || !create_ || !hashData_ || !finish_ || !destroy_) return;
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    if (open_(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0) return;
    // Stored before the next query so that Close() can release it if that query fails.
    algorithm_ = algorithm;
    DWORD objectLength = 0;
    ULONG written = 0;
    if (property_(algorithm_, BCRYPT_OBJECT_LENGTH, reinterpret_cast<PUCHAR>(&objectLength),
                  sizeof objectLength, &written, 0) != 0) {
      Close();
      return;
    }
    objectLength_ = objectLength;
  }
  // The body runs before the members are destroyed, so the algorithm is closed while library_
  // still keeps the DLL loaded.
  ~CngSha256() { Close(); }
  CngSha256(const CngSha256&) = delete;
  CngSha256& operator=(const CngSha256&) = delete;

  bool Available() const { return algorithm_ != nullptr; }

  std::unique_ptr<Sha256Hash> NewHash() const { return std::make_unique<Hash>(*this); }

 private:
  // Windows Vista wants the hash object's memory from the caller; it lives with the hash.
  class Hash final : public Sha256Hash {
   public:
    // If this throws, the destructor does not run, so destroy_ is not called on a hash that was
    // never created; object_ is still freed.
    explicit Hash(const CngSha256& cng) : cng_(cng), object_(cng.objectLength_) {
      const NTSTATUS status = cng_.create_(cng_.algorithm_, &hash_, object_.data(),
                                           static_cast<ULONG>(object_.size()), nullptr, 0, 0);
      if (status != 0) RaiseCngError(status, u"BCryptCreateHash");
    }
    // Runs before object_ is freed, as the hash lives in that memory until it is destroyed.
    ~Hash() override { cng_.destroy_(hash_); }
    Hash(const Hash&) = delete;
    Hash& operator=(const Hash&) = delete;
    void Add(const std::uint8_t* data, std::size_t size) override {
      // The narrowing to ULONG loses nothing for the pieces Win32FileDigest passes, at most
      // 1,048,576 bytes each. The cast is there because the API's parameter is not const, though
      // it only reads the data.
      const NTSTATUS status =
          cng_.hashData_(hash_, const_cast<PUCHAR>(data), static_cast<ULONG>(size), 0);
      if (status != 0) RaiseCngError(status, u"BCryptHashData");
    }
    Sha256Digest Finish() override {
      Sha256Digest digest{};
      // CNG wants the output size to equal the hash length, 32 bytes for SHA-256. The hash takes
      // no more data afterwards.
      const NTSTATUS status = cng_.finish_(hash_, digest.data(), digest.size(), 0);
      if (status != 0) RaiseCngError(status, u"BCryptFinishHash");
      return digest;
    }

   private:
    // Borrowed, not owned: the functions and the algorithm handle are used up to the hash's
    // destruction.
    const CngSha256& cng_;
    std::vector<UCHAR> object_;
    BCRYPT_HASH_HANDLE hash_ = nullptr;
  };

  void Close() {
    if (algorithm_ != nullptr) close_(algorithm_, 0);
    algorithm_ = nullptr;
  }

  // Keeps bcrypt.dll loaded; the function pointers below are valid only as long as it is.
  UniqueLibrary library_;
  decltype(&BCryptOpenAlgorithmProvider) open_ = nullptr;
  decltype(&BCryptCloseAlgorithmProvider) close_ = nullptr;
  decltype(&BCryptGetProperty) property_ = nullptr;
  decltype(&BCryptCreateHash) create_ = nullptr;
  decltype(&BCryptHashData) hashData_ = nullptr;
  decltype(&BCryptFinishHash) finish_ = nullptr;
  decltype(&BCryptDestroyHash) destroy_ = nullptr;
  BCRYPT_ALG_HANDLE algorithm_ = nullptr;
  std::size_t objectLength_ = 0;
};

// CryptoAPI's provider of type PROV_RSA_AES, which has SHA-256 from Windows XP SP3 on.
class CryptoApiSha256 {
 public:
  CryptoApiSha256() {
    HCRYPTPROV provider = 0;
    // CRYPT_VERIFYCONTEXT does without a stored key container, which plain hashing does not need;
    // CRYPT_SILENT keeps the provider from showing any window.
    if (CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_AES,
                             CRYPT_VERIFYCONTEXT | CRYPT_SILENT)) {
      provider_ = provider;
      // An older provider of this type (Windows XP before SP3) has no SHA-256.
      HCRYPTHASH probe = 0;
      if (!CryptCreateHash(provider_, CALG_SHA_256, 0, 0, &probe)) {
        // Also sets provider_ back to 0, so Available() answers false and the destructor releases
        // nothing twice.
        Release();
        return;
      }
      CryptDestroyHash(probe);
    }
  }
  ~CryptoApiSha256() { Release(); }
  CryptoApiSha256(const CryptoApiSha256&) = delete;
  CryptoApiSha256& operator=(const CryptoApiSha256&) = delete;

  bool Available() const { return provider_ != 0; }
  std::unique_ptr<Sha256Hash> NewHash() const { return std::make_unique<Hash>(provider_); }

 private:
  class Hash final : public Sha256Hash {
   public:
    explicit Hash(HCRYPTPROV provider) {
      if (!CryptCreateHash(provider, CALG_SHA_256, 0, 0, &hash_)) RaiseLastOsError();
    }
    ~Hash() override { CryptDestroyHash(hash_); }
    Hash(const Hash&) = delete;
    Hash& operator=(const Hash&) = delete;
    void Add(const std::uint8_t* data, std::size_t size) override {
      if (!CryptHashData(hash_, data, static_cast<DWORD>(size), 0)) RaiseLastOsError();
    }
    Sha256Digest Finish() override {
      Sha256Digest digest{};
      // In: the room in the buffer; out: the bytes written.
      DWORD length = digest.size();
      if (!CryptGetHashParam(hash_, HP_HASHVAL, digest.data(), &length, 0)) RaiseLastOsError();
      return digest;
    }

   private:
    HCRYPTHASH hash_ = 0;
  };

  // Hashes made from the provider must be gone by now, as their handles belong to this context.
  void Release() {
    if (provider_ != 0) CryptReleaseContext(provider_, 0);
    provider_ = 0;
  }

  HCRYPTPROV provider_ = 0;
};

class Win32FileDigest final : public FileDigest {
 public:
  Win32FileDigest(UniqueFileHandle file, std::unique_ptr<Sha256Hash> hash)
      : file_(std::move(file)), hash_(std::move(hash)), buffer_(kDigestPieceBytes) {}

  // Answers the bytes taken in, 0 at the end of the file. A file of 2,621,440 bytes gives
  // 1,048,576 twice, then 524,288, then 0.
  std::size_t DigestNextPiece() override {
    DWORD read = 0;
    if (!ReadFile(file_.Get(), buffer_.data(), static_cast<DWORD>(buffer_.size()), &read,
                  nullptr)) {
      RaiseLastOsError();
    }
    if (read > 0) hash_->Add(buffer_.data(), read);
    return read;
  }
  Sha256Digest Finish() override { return hash_->Finish(); }

 private:
  UniqueFileHandle file_;
  std::unique_ptr<Sha256Hash> hash_;
  // Allocated once at full piece size and reused by each read.
  std::vector<std::uint8_t> buffer_;
};

}  // namespace

// The first source that works, tried once.
class Win32FileDigests::Provider {
 public:
  // With `only` empty both sources are tried in order; with kNone neither condition holds and
  // nothing is loaded. A source that fails is reset before the next is tried, so at most one
  // pointer stays set and NewHash() can choose by it.
  explicit Provider(std::optional<Sha256Source> only) {
    if (!only || *only == Sha256Source::kCng) {
      cng_ = std::make_unique<CngSha256>();
      if (cng_->Available()) {
        source_ = Sha256Source::kCng;
        return;
      }
      cng_.reset();
    }
    if (!only || *only == Sha256Source::kCryptoApi) {
      cryptoApi_ = std::make_unique<CryptoApiSha256>();
      if (cryptoApi_->Available()) {
        source_ = Sha256Source::kCryptoApi;
        return;
      }
      cryptoApi_.reset();
    }
  }
  Sha256Source Source() const { return source_; }
  std::unique_ptr<Sha256Hash> NewHash() const {
    if (cng_) return cng_->NewHash();
    if (cryptoApi_) return cryptoApi_->NewHash();
    throw OsError(ERROR_NOT_SUPPORTED, u"This Windows has no SHA-256.");
  }

 private:
  std::unique_ptr<CngSha256> cng_;
  std::unique_ptr<CryptoApiSha256> cryptoApi_;
  Sha256Source source_ = Sha256Source::kNone;
};

// The constructors and the destructor are defined here because unique_ptr needs the complete
// Provider, which the header only declares.
Win32FileDigests::Win32FileDigests() = default;
Win32FileDigests::Win32FileDigests(Sha256Source only) : only_(only) {}
Win32FileDigests::~Win32FileDigests() = default;

Win32FileDigests::Provider& Win32FileDigests::Found() {
  // A search that found no source is kept as well, so it is not repeated.
  if (!provider_) provider_ = std::make_unique<Provider>(only_);
  return *provider_;
}

Sha256Source Win32FileDigests::Source() { return Found().Source(); }

bool Win32FileDigests::Sha256Available() { return Source() != Sha256Source::kNone; }

std::unique_ptr<FileDigest> Win32FileDigests::OpenSha256(const std::u16string& path) {
  // Sharing for reading only: the open fails if another handle has the file open for writing, and
  // none can be opened so while the digest runs.
  UniqueFileHandle file(CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file) RaiseLastOsError();
  // Should NewHash() throw, `file` has not been moved from yet and closes the handle.
  return std::make_unique<Win32FileDigest>(std::move(file), Found().NewHash());
}

}  // namespace kelvora::platform::win32
