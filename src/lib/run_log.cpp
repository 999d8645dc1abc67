#include "lib/run_log.h"

namespace kelvora::lib {

RunLog OpenRunLog(const std::optional<std::u16string>& logSwitch, platform::LogFiles& files,
                  const platform::Clock& clock, const std::u16string& programName) {
  if (!logSwitch) return {};
  const std::u16string path = logSwitch->empty() ? files.TemporaryFolder() + programName + u" " +
                                                       files.LocalTimeStamp() + u".log"
                                                 : *logSwitch;
  std::unique_ptr<platform::LogFile> file = files.Create(path);
  if (!file) return {.log = {}, .unwritable = path};
  return {.log = EventLog(std::move(file), clock), .unwritable = std::nullopt};
}

}  // namespace kelvora::lib
