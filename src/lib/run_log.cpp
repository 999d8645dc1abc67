#include "lib/run_log.h"

#include <exception>

#include "lib/integer_text.h"
#include "platform/os_error.h"

namespace kelvora::lib {
namespace {

// Why the file at `path` was refused, as the log's message names it.
std::u16string Refused(const std::u16string& path, const platform::LogFileOpening& opening) {
  using platform::LogFileRefusal;
  switch (opening.refusal) {
    case LogFileRefusal::kReparsePoint:
      return path + u" (a link or junction stands there; a log is never written through one)";
    case LogFileRefusal::kFolder:
      return path + u" (a folder stands there)";
    case LogFileRefusal::kOtherNames:
      return path + u" (the file has other names, hard links; a log is never written through one)";
    case LogFileRefusal::kInUse:
      return path + u" (another program has it open)";
    case LogFileRefusal::kNameTaken:
      return path + u" (the name is taken)";
    case LogFileRefusal::kSystemError:
    case LogFileRefusal::kNone:
      break;
  }
  return opening.systemReason.empty() ? path : path + u" (" + opening.systemReason + u")";
}

RunLog Opened(platform::LogFileOpening opening, const std::u16string& path,
              const platform::Clock& clock) {
  if (!opening.file) {
    return {.log = {},
            .unwritable = Refused(path, opening),
            .inUse = opening.refusal == platform::LogFileRefusal::kInUse};
  }
  return {.log = EventLog(std::move(opening.file), clock), .unwritable = std::nullopt};
}

// A new file of this run's own: nothing another user made beforehand under a name the run
// would pick is ever written into; such a name is passed over.
RunLog OpenTemporaryLog(platform::LogFiles& files, const platform::Clock& clock,
                        const std::u16string& programName) {
  const std::u16string folder = files.TemporaryFolder();
  // Without its folder the name would land in the current folder, wherever that is.
  if (folder.empty()) return {.log = {}, .unwritable = u"(the temporary folder is unknown)"};
  const std::u16string stem =
      folder + programName + u" " + files.LocalTimeStamp() + u" " + DecimalText(files.ProcessId());
  std::u16string path;
  for (int attempt = 1; attempt <= kTemporaryLogNames; ++attempt) {
    path = stem;
    if (attempt > 1) path.append(u"-").append(DecimalText(attempt));
    path += u".log";
    platform::LogFileOpening opening = files.CreateNew(path);
    if (opening.refusal != platform::LogFileRefusal::kNameTaken) {
      return Opened(std::move(opening), path, clock);
    }
  }
  return {.log = {},
          .unwritable = path + u" (this name and the " + DecimalText(kTemporaryLogNames - 1) +
                        u" before it are taken)"};
}

}  // namespace

RunLog OpenRunLog(const std::optional<std::u16string>& logSwitch, platform::LogFiles& files,
                  const platform::Clock& clock, const std::u16string& programName) {
  if (!logSwitch) return {};
  try {
    if (logSwitch->empty()) return OpenTemporaryLog(files, clock, programName);
    return Opened(files.Replace(*logSwitch), *logSwitch, clock);
  } catch (const std::exception& error) {
    // A failure of the system while the file was opened: an orderly end all the same.
    const std::u16string path = logSwitch->empty() ? u"(in the temporary folder)" : *logSwitch;
    return {.log = {}, .unwritable = path + u" (" + platform::ErrorText(error) + u")"};
  }
}

}  // namespace kelvora::lib
