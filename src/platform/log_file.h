#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kelvora::platform {

// A file that receives a run's log one line at a time. Each line is handed to the system
// before Append returns, so a run that is killed leaves every line it wrote.
class LogFile {
 public:
  virtual ~LogFile() = default;
  // Appends the bytes; false when the system did not take them.
  virtual bool Append(std::string_view bytes) = 0;
};

// Why a log file was not opened. The program may run elevated and write where every user may
// create names (the temporary folder of the local system account): what stands at the path is
// judged by the opened object itself, never by its name, and nothing is written through a link.
enum class LogFileRefusal {
  kNone,
  kNameTaken,     // a new file was asked for and something already has the name
  kReparsePoint,  // a symbolic link, junction or other reparse point stands at the path
  kFolder,        // a folder stands at the path
  kOtherNames,    // the file has further names (hard links) elsewhere
  kInUse,         // another program holds the file open
  kSystemError,   // the system refused; `systemReason` says why
};

struct LogFileOpening {
  std::unique_ptr<LogFile> file;  // null when refused
  LogFileRefusal refusal = LogFileRefusal::kNone;
  std::u16string systemReason = {};  // the system's text, for kSystemError
};

class LogFiles {
 public:
  virtual ~LogFiles() = default;
  // A new file at `path`; kNameTaken when any file, folder or link already has the name.
  virtual LogFileOpening CreateNew(const std::u16string& path) = 0;
  // The ordinary file at `path`, emptied, or a new one when there is none. The object at the
  // path itself is opened (a link is never followed) and refused unless it is a plain file
  // with this one name.
  virtual LogFileOpening Replace(const std::u16string& path) = 0;
  // The folder for temporary files of the account the program runs as, with its trailing
  // backslash; empty when the system cannot tell.
  virtual std::u16string TemporaryFolder() const = 0;
  // The local date and time as "YYYY-MM-DD hh-mm-ss", usable in a file name.
  virtual std::u16string LocalTimeStamp() const = 0;
  // This process's id: no two running programs share it.
  virtual std::uint32_t ProcessId() const = 0;
};

}  // namespace kelvora::platform
