#pragma once

#include <string>

namespace kelvora::platform {

// The running program's own file, in the forms the system may write at the start of its
// command line: the module's full path and that path's short (8.3) form. The short form is
// empty when the system gives none, and equal to the full path where the volume keeps no
// short names.
struct ProgramPath {
  std::u16string full;
  std::u16string shortForm;
};

}  // namespace kelvora::platform
