#pragma once

// Names of this test run's own things: folders, events.
#include <string>
#include <string_view>

namespace kelvora::test_support {

// `prefix`, then this process's id and a number counted up by every call: unique among the
// running processes.
std::wstring UniqueToken(std::wstring_view prefix = L"kelvora");

}  // namespace kelvora::test_support
