/*
 * Joins prefix, process id and an atomic counter, so concurrent calls differ: process 812 first
 * gets "kelvora-812-1".
 */
#include "support/unique_token.h"

#include <windows.h>

#include <atomic>

namespace kelvora::test_support {

std::wstring UniqueToken(std::wstring_view prefix) {
  static std::atomic<unsigned> counter{0};
  return std::wstring(prefix) + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
         std::to_wstring(++counter);
}

}  // namespace kelvora::test_support
