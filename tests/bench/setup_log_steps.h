#pragma once

// An installation's steps as setup.exe's own log (/LOG=) times them. Every line of the log is
// "[<ms since the log was started> ms] <text>", written as the event happens; a step's time runs
// from the last line of the step before to its own last line. Nothing is measured from outside
// the process, so whatever follows the run (or does not) cannot change these figures by being
// slow to look.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvora::bench {

// The installation sequence's fixed waits on a fresh system: 1000 ms after CompMod.pak is
// unpacked, before the servers are registered, and 500 ms with both bars full, before the
// finish page. With an older set of capture components present, their refresh waits 2000 ms
// more (before CompMod.pak).
inline constexpr std::int64_t kSettleWaitMs = 1000;
inline constexpr std::int64_t kFullBarsWaitMs = 500;
inline constexpr std::int64_t kOlderComponentsWaitMs = 2000;

// What the log says about the installation; times in milliseconds.
struct SetupLogSteps {
  std::string installDir;              // from "Installation into <folder> started", UTF-8
  bool finished = false;               // "Installation into ... finished" is written
  bool complete = false;               // every step came, in order: the figures below all hold
  bool olderComponents = false;        // "Capture components: an older set ... is replaced"
  std::optional<std::string> trouble;  // the first message box or failed archive, as logged
  std::optional<int> exitCode;         // from "Exit code N: ..."

  std::int64_t capture = 0;        // the test for (and refresh of) older capture components
  std::int64_t compMod = 0;        // CompMod.pak, line to line
  std::int64_t compModOwn = 0;     // CompMod.pak, the figure its own line gives
  std::int64_t registrations = 0;  // the three servers, less the 1000 ms wait before them
  std::int64_t copies = 0;         // Setup.ini and unrar.dll copied
  std::int64_t kCore = 0;
  std::int64_t kCoreOwn = 0;
  std::int64_t kData = 0;
  std::int64_t kDataOwn = 0;
  std::int64_t linksAndRecords = 0;  // the links, Config.INI and the registry values
  std::int64_t filesList = 0;  // the finish page and FList.txt, less the 500 ms wait before them
  std::int64_t total = 0;      // "started" to "finished", the waits included
  std::int64_t exitAt = 0;     // the "Exit code" line, from the log's start
  // The payload test's comparison with Setup.ini's sizes and digests, from its "Payload:
  // complete; ..." line; false and 0 when Setup.ini records none.
  bool payloadRecorded = false;
  std::int64_t payloadCheck = 0;

  std::int64_t FixedWaits() const {
    return kSettleWaitMs + kFullBarsWaitMs + (olderComponents ? kOlderComponentsWaitMs : 0);
  }
  std::int64_t WithoutFixedWaits() const { return total - FixedWaits(); }
};

// Reads the log's UTF-8 bytes as far as they go: a log still being written may end in the
// middle of a line, which is left out.
SetupLogSteps ReadSetupLog(std::string_view bytes);

}  // namespace kelvora::bench
