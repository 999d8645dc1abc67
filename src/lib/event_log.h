#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/log_file.h"

namespace kelvora::lib {

// The log of one run: UTF-8, one line per event, each line opening with the milliseconds
// since the log was started ("[     123 ms] text"), written line by line as events happen.
// A log made without a file writes nowhere, so that code that logs need not ask.
class EventLog {
 public:
  EventLog() = default;
  EventLog(std::unique_ptr<platform::LogFile> file, const platform::Clock& clock);

  // The log of a run that keeps none: the default of every service that may log.
  static EventLog& Nowhere();

  bool Writes() const { return file_ != nullptr; }
  // One event; line breaks inside the text are kept within its line as " | ".
  void Write(std::u16string_view text);
  // The same, from ASCII or UTF-8 text.
  void Write(std::string_view utf8);
  void Write(const char* utf8) { Write(std::string_view(utf8)); }
  // False once the file refused a line.
  bool Healthy() const { return healthy_; }

 private:
  std::unique_ptr<platform::LogFile> file_;
  const platform::Clock* clock_ = nullptr;
  std::uint64_t start_ = 0;
  bool healthy_ = true;
};

// The line as the log holds it, with its line end.
std::string LogLine(std::uint64_t milliseconds, std::u16string_view text);

}  // namespace kelvora::lib
