#pragma once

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

class LogFiles {
 public:
  virtual ~LogFiles() = default;
  // Creates the file, or empties it when it exists; null when it cannot be created.
  virtual std::unique_ptr<LogFile> Create(const std::u16string& path) = 0;
  // The user's folder for temporary files, with its trailing backslash.
  virtual std::u16string TemporaryFolder() const = 0;
  // The local date and time as "YYYY-MM-DD hh-mm-ss", usable in a file name.
  virtual std::u16string LocalTimeStamp() const = 0;
};

}  // namespace kelvora::platform
