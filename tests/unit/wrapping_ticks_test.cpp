/*
 * Feeds sequences of 32-bit tick counts to a clock that widens them to 64 bits, checking that the
 * answers keep rising when the count starts again from zero. A reading lower than the previous one
 * means one more wrap: 100 after 4'000'000'000 becomes 2^32 + 100.
 */
#include "platform/wrapping_ticks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace kelvora::platform {
namespace {

// The 32-bit counts one clock read in turn, and what it must answer for each.
TEST(WrappingTicks, GoesOnPastEachWrapNeverBack) {
  constexpr std::uint64_t kWrap = std::uint64_t{1} << 32;
  const struct {
    const char* name;
    std::vector<std::uint32_t> ticks;
    std::vector<std::uint64_t> expected;
  } cases[] = {
      {"before any wrap", {0, 10, 10, 4'000'000'000U}, {0, 10, 10, 4'000'000'000U}},
      {"across one wrap",
       {0xFFFFFFF0U, 0xFFFFFFFFU, 0, 5},
       {0xFFFFFFF0U, 0xFFFFFFFFU, kWrap, kWrap + 5}},
      {"across two wraps",
       {4'000'000'000U, 100, 3'000'000'000U, 50},
       {4'000'000'000U, kWrap + 100, kWrap + 3'000'000'000U, 2 * kWrap + 50}},
      {"first read late in the count", {0xFFFFFFFFU, 1}, {0xFFFFFFFFU, kWrap + 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs its own clock, since answers depend on the readings before.
    WrappingTicks clock;
    std::vector<std::uint64_t> answers;
    for (const std::uint32_t tick : c.ticks) answers.push_back(clock.Extend(tick));
    EXPECT_EQ(answers, c.expected);
  }
}

}  // namespace
}  // namespace kelvora::platform
