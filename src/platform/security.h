#pragma once

namespace kelvora::platform {

// Who the program runs as, from the access token of the calling thread (or of the process,
// when the thread has none).
class Security {
 public:
  virtual ~Security() = default;
  // True when the token lists the built-in Administrators group and that entry is not for
  // deny only (an administrator without elevation holds it for deny only).
  virtual bool IsAdministrator() const = 0;
  // True when the token's user is the local system account (S-1-5-18), as which
  // device-management services run installers. Its own profile's start menu is seen by
  // nobody.
  virtual bool IsLocalSystem() const = 0;
};

}  // namespace kelvora::platform
