#pragma once

// Polling with a deadline: the program under test runs in another process and answers at
// its own pace, so every look at it repeats until a deadline instead of sleeping a guessed
// time. Every wait of the driver ends by its timeout; none can hang a test.
#include <chrono>
#include <optional>
#include <thread>
#include <type_traits>

namespace kelvora::e2e {

using Duration = std::chrono::milliseconds;

// Short enough to see a window soon after it shows, long enough not to load the machine.
inline constexpr Duration kPollInterval{50};

// Calls `condition` until it answers true or `timeout` has passed; answers whether it held.
// The condition is always tried at least once, and once more after the deadline.
template <typename Condition>
bool WaitUntil(Condition&& condition, Duration timeout, Duration interval = kPollInterval) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return static_cast<bool>(condition());
    std::this_thread::sleep_for(interval);
  }
}

// Calls `produce` (answering a std::optional) until it answers a value or `timeout` has
// passed; answers the value, or an empty optional.
template <typename Produce>
auto WaitFor(Produce&& produce, Duration timeout, Duration interval = kPollInterval)
    -> std::invoke_result_t<Produce&> {
  std::invoke_result_t<Produce&> result;
  WaitUntil([&] { return (result = produce()).has_value(); }, timeout, interval);
  return result;
}

}  // namespace kelvora::e2e
