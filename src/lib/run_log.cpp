#include "lib/run_log.h"

namespace kelvora::lib {

RunLog OpenRunLog(const std::optional<std::u16string>& logSwitch, platform::LogFiles& files,
                  const platform::Clock& clock, const std::u16string& programName) {
  if (!logSwitch) return {};
  std::u16string path = *logSwitch;
  if (path.empty()) {
    const std::u16string folder = files.TemporaryFolder();
    // Without its folder the name would land in the current folder, wherever that is.
    if (folder.empty()) return {.log = {}, .unwritable = u"(the temporary folder is unknown)"};
    path = folder + programName + u" " + files.LocalTimeStamp() + u".log";
  }
  std::unique_ptr<platform::LogFile> file = files.Create(path);
  if (!file) return {.log = {}, .unwritable = path};
  return {.log = EventLog(std::move(file), clock), .unwritable = std::nullopt};
}

}  // namespace kelvora::lib
