#include "platform/win32/com_apartment.h"

#include <windows.h>
// After <windows.h>, which it needs.
#include <objbase.h>

#include <utility>

namespace kelvora::platform::win32 {

// S_FALSE (COM already initialised on this thread) counts too: every successful call must be
// balanced by one CoUninitialize.
ComApartment::ComApartment() : initialized_(SUCCEEDED(CoInitialize(nullptr))) {}

ComApartment::~ComApartment() { Leave(); }

ComApartment::ComApartment(ComApartment&& other) noexcept
    : initialized_(std::exchange(other.initialized_, false)) {}

ComApartment& ComApartment::operator=(ComApartment&& other) noexcept {
  if (this != &other) {
    Leave();
    initialized_ = std::exchange(other.initialized_, false);
  }
  return *this;
}

void ComApartment::Leave() noexcept {
  if (std::exchange(initialized_, false)) CoUninitialize();
}

}  // namespace kelvora::platform::win32
