#pragma once

namespace kelvora::platform {

class Security {
 public:
  virtual ~Security() = default;
  // True when the access token of the calling thread (or of the process, when the thread has
  // none) lists the built-in Administrators group and that entry is not for deny only.
  virtual bool IsAdministrator() const = 0;
};

}  // namespace kelvora::platform
