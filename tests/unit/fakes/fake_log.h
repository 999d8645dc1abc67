#pragma once

// A run's log kept in memory: the lines as the file would hold them, and the files asked for.
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "lib/event_log.h"
#include "platform/clock.h"
#include "platform/log_file.h"
#include "platform/utf.h"

namespace kelvora::fakes {

class MemoryLogFile : public platform::LogFile {
 public:
  explicit MemoryLogFile(std::string& bytes) : bytes_(bytes) {}
  bool Append(std::string_view bytes) override {
    bytes_.append(bytes);
    return true;
  }

 private:
  std::string& bytes_;
};

// A log file kept as its lines, without their time stamps and line ends.
class LineLogFile : public platform::LogFile {
 public:
  explicit LineLogFile(std::vector<std::u16string>& lines) : lines_(lines) {}
  bool Append(std::string_view bytes) override {
    const std::string_view text = bytes.substr(bytes.find("] ") + 2);
    lines_.push_back(platform::Utf8ToUtf16(text.substr(0, text.size() - 2)));
    return true;
  }

 private:
  std::vector<std::u16string>& lines_;
};

// Log files in memory. `standing` names what stands at a path beforehand (a link, a folder, a
// file held open...); `unwritable` refuses every path as the system would.
class FakeLogFiles : public platform::LogFiles {
 public:
  platform::LogFileOpening CreateNew(const std::u16string& path) override {
    return Open(path, true);
  }
  platform::LogFileOpening Replace(const std::u16string& path) override {
    return Open(path, false);
  }
  std::u16string TemporaryFolder() const override { return temporaryFolder; }
  std::u16string LocalTimeStamp() const override { return u"2026-12-16 10-30-00"; }
  std::uint32_t ProcessId() const override { return 4242; }

  bool unwritable = false;
  bool raises = false;  // the system raises an error while the file is opened
  std::map<std::u16string, platform::LogFileRefusal> standing;
  std::u16string temporaryFolder = u"C:\\Temp\\";
  std::vector<std::u16string> created;  // every path asked for, in order
  std::map<std::u16string, std::string> files;

 private:
  platform::LogFileOpening Open(const std::u16string& path, bool newOnly) {
    created.push_back(path);
    if (raises) throw std::runtime_error("the system failed");
    if (unwritable) {
      return {.file = nullptr,
              .refusal = platform::LogFileRefusal::kSystemError,
              .systemReason = u"The system cannot find the path specified."};
    }
    if (const auto at = standing.find(path); at != standing.end()) {
      return {.file = nullptr,
              .refusal = newOnly ? platform::LogFileRefusal::kNameTaken : at->second};
    }
    if (newOnly && files.contains(path)) {
      return {.file = nullptr, .refusal = platform::LogFileRefusal::kNameTaken};
    }
    files[path].clear();
    return {.file = std::make_unique<MemoryLogFile>(files[path])};
  }
};

class SteppingClock : public platform::Clock {
 public:
  std::uint64_t Milliseconds() const override { return now; }
  std::uint64_t now = 5000;
};

// A log whose events tests read back as plain text, without the time stamps.
class RecordedLog {
 public:
  RecordedLog() : log(std::make_unique<MemoryLogFile>(bytes), clock) {}

  std::vector<std::string> Events() const {
    std::vector<std::string> events;
    std::size_t start = 0;
    while (start < bytes.size()) {
      const std::size_t end = bytes.find("\r\n", start);
      const std::string line = bytes.substr(start, end - start);
      const std::size_t text = line.find("] ");
      events.push_back(text == std::string::npos ? line : line.substr(text + 2));
      start = end == std::string::npos ? bytes.size() : end + 2;
    }
    return events;
  }
  bool Holds(const std::string& event) const {
    for (const std::string& e : Events()) {
      if (e == event) return true;
    }
    return false;
  }
  bool HoldsStart(const std::string& prefix) const {
    for (const std::string& e : Events()) {
      if (e.rfind(prefix, 0) == 0) return true;
    }
    return false;
  }

  std::string bytes;
  SteppingClock clock;
  lib::EventLog log;
};

}  // namespace kelvora::fakes
