#pragma once

#include <string>
#include <vector>

namespace kelvora::platform {

// The executable names of the processes running now, as the system reports them.
class ProcessList {
 public:
  virtual ~ProcessList() = default;
  // Empty when no snapshot could be taken; a failing walk ends the list where it failed.
  virtual std::vector<std::u16string> ExecutableNames() const = 0;
};

}  // namespace kelvora::platform
