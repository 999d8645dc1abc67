/*
 * Each event becomes one UTF-8 line, stamped with the time since the log was made and appended at
 * once; without a file it is dropped unconverted.
 */
#include "lib/event_log.h"

#include <cstdio>

#include "platform/utf.h"

namespace kelvora::lib {

// Only the clock's address is kept, so the clock must outlive the log.
EventLog::EventLog(std::unique_ptr<platform::LogFile> file, const platform::Clock& clock)
    : file_(std::move(file)), clock_(&clock), start_(clock.Milliseconds()) {}

EventLog& EventLog::Nowhere() {
  static EventLog nowhere;
  return nowhere;
}

void EventLog::Write(std::u16string_view text) {
  if (!file_) return;
  // A failure sticks in the flag, yet later events are still tried.
  if (!file_->Append(LogLine(clock_->Milliseconds() - start_, text))) healthy_ = false;
}

void EventLog::Write(std::string_view utf8) {
  if (!file_) return;
  Write(std::u16string_view(platform::Utf8ToUtf16(utf8)));
}

std::string LogLine(std::uint64_t milliseconds, std::u16string_view text) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "[%8llu ms] ", static_cast<unsigned long long>(milliseconds));
  std::u16string flat;
  flat.reserve(text.size());
  // A message box's lines stay on the log's one line: CR LF, LF CR, CR and LF each become " | ".
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
      // Only two different characters pair up, so CR LF gives one separator but LF LF gives two.
      const bool pair =
          i + 1 < text.size() && (text[i + 1] == u'\r' || text[i + 1] == u'\n') && text[i + 1] != c;
      if (pair) ++i;
      flat += u" | ";
      continue;
    }
    flat += c;
  }
  return stamp + platform::Utf16ToUtf8(flat) + "\r\n";
}

}  // namespace kelvora::lib
