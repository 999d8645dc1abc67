#include "lib/process_running.h"

#include "lib/path_text.h"

namespace kelvora::lib {

bool IsProcessRunning(std::u16string_view executableName, const platform::ProcessList& processes) {
  const std::u16string wanted = AsciiUpper(executableName);
  bool running = false;
  // Every entry is visited; a match is never taken back.
  for (const std::u16string& reported : processes.ExecutableNames()) {
    if (AsciiUpper(ExtractFileName(reported)) == wanted || AsciiUpper(reported) == wanted) {
      running = true;
    }
  }
  return running;
}

}  // namespace kelvora::lib
