#pragma once

// A run's log kept in memory: the lines as the file would hold them, and the files asked for.
#include <map>
#include <memory>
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

class FakeLogFiles : public platform::LogFiles {
 public:
  std::unique_ptr<platform::LogFile> Create(const std::u16string& path) override {
    created.push_back(path);
    if (unwritable) return nullptr;
    return std::make_unique<MemoryLogFile>(files[path]);
  }
  std::u16string TemporaryFolder() const override { return temporaryFolder; }
  std::u16string LocalTimeStamp() const override { return u"2026-12-16 10-30-00"; }

  bool unwritable = false;
  std::u16string temporaryFolder = u"C:\\Temp\\";
  std::vector<std::u16string> created;
  std::map<std::u16string, std::string> files;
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
