#pragma once

#include "platform/process_list.h"

namespace kelvora::platform::win32 {

// The tool-help process snapshot. The three tool-help functions are looked up by name in
// kernel32.dll; where they are missing, the list is empty.
class Win32ProcessList final : public ProcessList {
 public:
  std::vector<std::u16string> ExecutableNames() const override;
};

}  // namespace kelvora::platform::win32
