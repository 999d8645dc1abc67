/*
 * Turns the text of an installation log into the times of its steps. ReadSetupLog cuts the bytes
 * into lines, ParseLine splits each into a stamp and a text, and StepOf sorts the text into a step
 * by its opening words. The latest stamp of each step is kept, and once the bytes are used up
 * neighbouring stamps are subtracted to give the durations. Those differences are filled in only
 * when each step was seen, in order, with a finish line; otherwise complete stays false and just
 * the facts gathered along the way are returned.
 */
#include "setup_log_steps.h"

#include <array>
#include <charconv>
#include <cstddef>

namespace kelvora::bench {
namespace {

// The installation's steps in the order the sequence takes them; each holds the lines that
// step writes.
enum Step : std::size_t {
  // The values serve as indices into lastLine and are compared to test the order, so a new step
  // must go in at its place in the sequence, with no gaps in the numbering.
  kStarted,
  kCapture,  // "Capture components: ...", and "Unregister"/"Delete" of an older set
  kCompMod,
  kRegistrations,
  kCopies,
  kCore,
  kData,
  kLinksAndRecords,
  kFinished,  // "Files list ...: written", "Installation into ... finished"
  kStepCount,
  // Equal to kStepCount, so it lies one past the last index: it must be filtered out before
  // lastLine is indexed.
  kNoStep = kStepCount,
};

struct Line {
  std::int64_t ms = 0;
  std::string_view text;
};

// "[" blanks, digits, " ms] ", then the text.
std::optional<Line> ParseLine(std::string_view line) {
  if (line.empty() || line.front() != '[') return std::nullopt;
  // from_chars does not skip blanks, so the padding before the digits is passed over here.
  std::size_t at = line.find_first_not_of(' ', 1);
  if (at == std::string_view::npos) return std::nullopt;
  Line parsed;
  const auto [end, error] = std::from_chars(line.data() + at, line.data() + line.size(), parsed.ms);
  if (error != std::errc{}) return std::nullopt;
  at = static_cast<std::size_t>(end - line.data());
  constexpr std::string_view kClose = " ms] ";
  if (line.substr(at, kClose.size()) != kClose) return std::nullopt;
  parsed.text = line.substr(at + kClose.size());
  return parsed;
}

bool Opens(std::string_view text, std::string_view start) { return text.starts_with(start); }

// An archive's line: "Archive <name> into <folder>: extracted N files, B bytes, M ms".
std::optional<std::int64_t> ArchiveOwnMs(std::string_view text) {
  // The last comma is the one before the time: "3 files, 1200 bytes, 45 ms" gives 45.
  const std::size_t comma = text.rfind(", ");
  if (comma == std::string_view::npos || !text.ends_with(" ms")) return std::nullopt;
  std::int64_t ms = 0;
  const auto [end, error] = std::from_chars(text.data() + comma + 2, text.data() + text.size(), ms);
  if (error != std::errc{}) return std::nullopt;
  return ms;
}

Step StepOf(std::string_view text) {
  if (Opens(text, "Installation into ")) {
    if (text.ends_with(" started")) return kStarted;
    if (text.ends_with(" finished")) return kFinished;
    return kNoStep;
  }
  if (Opens(text, "Capture components: ") || Opens(text, "Unregister ") || Opens(text, "Delete ")) {
    return kCapture;
  }
  if (Opens(text, "Archive CompMod.pak ")) return kCompMod;
  if (Opens(text, "Register ")) return kRegistrations;
  if (Opens(text, "Copy ")) return kCopies;
  if (Opens(text, "Archive KCore.pak ")) return kCore;
  if (Opens(text, "Archive KData.pak ")) return kData;
  if (Opens(text, "Link ") || Opens(text, "Desktop link: ") || Opens(text, "Program group: ") ||
      Opens(text, "Config.INI: ") || Opens(text, "Registry: ")) {
    return kLinksAndRecords;
  }
  if (Opens(text, "Files list ")) return kFinished;
  return kNoStep;
}

}  // namespace

SetupLogSteps ReadSetupLog(std::string_view bytes) {
  SetupLogSteps steps;
  std::array<std::optional<std::int64_t>, kStepCount> lastLine{};  // each step's last line
  std::size_t reached = kStarted;
  bool inOrder = true;
  std::size_t at = 0;
  for (std::size_t lineEnd; (lineEnd = bytes.find('\n', at)) != std::string_view::npos;
       at = lineEnd + 1) {
    std::string_view raw = bytes.substr(at, lineEnd - at);
    if (raw.ends_with('\r')) raw.remove_suffix(1);
    const std::optional<Line> line = ParseLine(raw);
    if (!line) continue;
    const std::string_view text = line->text;
    if (!steps.trouble &&
        (Opens(text, "Message box ") || text.find(": failed after ") != std::string_view::npos)) {
      steps.trouble = std::string(text);
    }
    if (Opens(text, "Exit code ")) {
      int code = 0;
      // 10 is the length of "Exit code ", so "Exit code 3: ..." yields 3.
      const auto [end, error] = std::from_chars(text.data() + 10, text.data() + text.size(), code);
      if (error == std::errc{}) steps.exitCode = code;
      steps.exitAt = line->ms;
      continue;
    }
    if (Opens(text, "Payload: complete; ")) {
      // "... (<bytes> bytes digested in <ms> ms)"
      const std::size_t in = text.rfind(" digested in ");
      std::int64_t ms = 0;
      if (in != std::string_view::npos &&
          std::from_chars(text.data() + in + 13, text.data() + text.size(), ms).ec == std::errc{}) {
        steps.payloadRecorded = true;
        steps.payloadCheck = ms;
      }
      continue;
    }
    const Step step = StepOf(text);
    if (step == kNoStep) continue;
    if (step == kStarted) {
      if (lastLine[kStarted]) inOrder = false;  // a second installation in one log
      // 18 is the length of "Installation into " and 8 that of " started"; what is left between
      // them is the folder.
      steps.installDir = std::string(text.substr(18, text.size() - 18 - 8));
    }
    if (step == kFinished && text.ends_with(" finished")) steps.finished = true;
    if (step == kCapture && text.find(" is replaced") != std::string_view::npos) {
      steps.olderComponents = true;
    }
    if (step == kCompMod || step == kCore || step == kData) {
      const std::optional<std::int64_t> own = ArchiveOwnMs(text);
      if (own)
        (step == kCompMod ? steps.compModOwn
         : step == kCore  ? steps.kCoreOwn
                          : steps.kDataOwn) = *own;
    }
    // The same step may repeat, since several lines can belong to one; going back may not. A step
    // left out passes here and is caught below by its empty entry in lastLine.
    if (step < reached) inOrder = false;
    reached = step;
    lastLine[step] = line->ms;
  }

  for (const auto& last : lastLine) {
    if (!last) return steps;
  }
  if (!inOrder || !steps.finished) return steps;
  // Needs a step after kStarted, as it reads the entry before. With kCompMod last at 5200 and
  // kRegistrations last at 6900 the gap is 1700, and registrations becomes 700 once the settle
  // wait is taken off.
  const auto gap = [&](Step step) { return *lastLine[step] - *lastLine[step - 1]; };
  steps.capture = gap(kCapture) - (steps.olderComponents ? kOlderComponentsWaitMs : 0);
  steps.compMod = gap(kCompMod);
  steps.registrations = gap(kRegistrations) - kSettleWaitMs;
  steps.copies = gap(kCopies);
  steps.kCore = gap(kCore);
  steps.kData = gap(kData);
  steps.linksAndRecords = gap(kLinksAndRecords);
  steps.filesList = gap(kFinished) - kFullBarsWaitMs;
  steps.total = *lastLine[kFinished] - *lastLine[kStarted];
  steps.complete = true;
  return steps;
}

}  // namespace kelvora::bench
