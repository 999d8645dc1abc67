/*
 * Answers both privilege questions from the caller's access token. Each query opens the token,
 * copies one class of information into a buffer and compares the SIDs found there with a
 * well-known one. Nothing is cached between calls, and a token or buffer that cannot be obtained
 * gives false.
 */
#include "platform/win32/security_win32.h"

#include <windows.h>

#include <vector>

#include "platform/win32/scoped_handles.h"

namespace kelvora::platform::win32 {
namespace {

struct SidTraits {
  static PSID Invalid() { return nullptr; }
  static void Close(PSID sid) { FreeSid(sid); }
};
using UniqueSid = Scoped<PSID, SidTraits>;

// The thread's own token when it impersonates, the process's otherwise.
UniqueHandle OpenCallerToken() {
  HANDLE token = nullptr;
  // TRUE has the access check made as the process, since the impersonated user may not be allowed
  // to open the token.
  if (OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token)) return UniqueHandle(token);
  if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return UniqueHandle(token);
  return UniqueHandle();
}

// The token's information of one class, in a buffer aligned for the pointers it holds; empty
// when it cannot be read.
std::vector<ULONG_PTR> TokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS kind) {
  DWORD size = 0;
  // This call is expected to fail: with no buffer it only reports the size needed.
  GetTokenInformation(token, kind, nullptr, 0, &size);
  if (size == 0) return {};
  // Rounded up to whole elements: with 8-byte elements, 44 bytes give (44 + 7) / 8 = 6 of them, or
  // 48 bytes.
  std::vector<ULONG_PTR> buffer((size + sizeof(ULONG_PTR) - 1) / sizeof(ULONG_PTR));
  if (!GetTokenInformation(token, kind, buffer.data(), size, &size)) return {};
  return buffer;
}

}  // namespace

bool Win32Security::IsAdministrator() const {
  const UniqueHandle token = OpenCallerToken();
  if (!token) return false;

  const std::vector<ULONG_PTR> buffer = TokenInformation(token.Get(), TokenGroups);
  if (buffer.empty()) return false;
  // The SIDs in the groups point into this same buffer, which must therefore outlive the loop.
  const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(buffer.data());

  SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;
  PSID raw = nullptr;
  // Builds S-1-5-32-544, the built-in Administrators group, from two subauthorities; the remaining
  // zeros are ignored.
  if (!AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID,
                                DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0, &raw)) {
    return false;
  }
  // Wrapped only after success, so that every return below frees the SID with FreeSid.
  const UniqueSid administrators(raw);
  for (DWORD i = 0; i < groups->GroupCount; ++i) {
    const SID_AND_ATTRIBUTES& group = groups->Groups[i];
    // An administrator without elevation holds the group for deny only.
    if (EqualSid(group.Sid, administrators.Get()) &&
        (group.Attributes & SE_GROUP_USE_FOR_DENY_ONLY) == 0) {
      return true;
    }
  }
  return false;
}

bool Win32Security::IsLocalSystem() const {
  const UniqueHandle token = OpenCallerToken();
  if (!token) return false;
  const std::vector<ULONG_PTR> buffer = TokenInformation(token.Get(), TokenUser);
  if (buffer.empty()) return false;
  const auto* user = reinterpret_cast<const TOKEN_USER*>(buffer.data());
  return IsWellKnownSid(user->User.Sid, WinLocalSystemSid) != FALSE;
}

}  // namespace kelvora::platform::win32
