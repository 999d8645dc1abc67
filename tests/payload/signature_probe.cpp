// What Windows says of a file's Authenticode signature: WinVerifyTrust with the generic
// verification action, no user interface, no revocation check. One line per file on stdout:
//
//   signature_probe.exe <file>...   ->   <file> 0x<HRESULT>
//
// 0x00000000 is a signature that matches the file and a chain that Windows trusts; 0x800b0100
// (TRUST_E_NOSIGNATURE) no signature; 0x80096010 (TRUST_E_BAD_DIGEST) a file changed after
// signing; 0x800b0109 (CERT_E_UNTRUSTEDROOT) a sound signature by a certificate of an untrusted
// root. Exit code 2 without a file.
#include <windows.h>

#include <softpub.h>
#include <wintrust.h>

#include <cwchar>

namespace {

// The verification's state, released as WinVerifyTrust wants it: a second call that closes it.
class TrustCheck {
 public:
  explicit TrustCheck(const wchar_t* path) {
    file_.cbStruct = sizeof(file_);
    file_.pcwszFilePath = path;
    data_.cbStruct = sizeof(data_);
    data_.dwUIChoice = WTD_UI_NONE;
    data_.fdwRevocationChecks = WTD_REVOKE_NONE;
    data_.dwUnionChoice = WTD_CHOICE_FILE;
    data_.pFile = &file_;
    data_.dwStateAction = WTD_STATEACTION_VERIFY;
    result_ = WinVerifyTrust(nullptr, &action_, &data_);
  }
  ~TrustCheck() {
    data_.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(nullptr, &action_, &data_);
  }
  TrustCheck(const TrustCheck&) = delete;
  TrustCheck& operator=(const TrustCheck&) = delete;

  LONG result() const { return result_; }

 private:
  GUID action_ = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  WINTRUST_FILE_INFO file_{};
  WINTRUST_DATA data_{};
  LONG result_ = 0;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  for (int i = 1; i < argc; ++i) {
    const TrustCheck check(argv[i]);
    std::wprintf(L"%ls 0x%08lx\n", argv[i], static_cast<unsigned long>(check.result()));
  }
  return 0;
}
