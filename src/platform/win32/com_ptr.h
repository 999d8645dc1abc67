#pragma once

// A move-only owner of one reference to a COM interface.
#include <windows.h>
// After <windows.h>, which it needs.
#include <unknwn.h>

#include <utility>

namespace kelvora::platform::win32 {

template <typename Interface>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() { Reset(); }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
  ComPtr& operator=(ComPtr&& other) noexcept {
    if (this != &other) {
      Reset();
      pointer_ = std::exchange(other.pointer_, nullptr);
    }
    return *this;
  }

  Interface* Get() const { return pointer_; }
  Interface* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }
  void Reset() {
    if (pointer_ != nullptr) std::exchange(pointer_, nullptr)->Release();
  }
  // The out-parameter of a call that hands over a new reference (CoCreateInstance,
  // QueryInterface); a reference held before is released first.
  void** Receive() {
    Reset();
    return reinterpret_cast<void**>(&pointer_);
  }
  // The same object seen through another of its interfaces; `other` stays empty when the
  // object does not have it.
  template <typename Other>
  HRESULT As(REFIID iid, ComPtr<Other>& other) const {
    return pointer_->QueryInterface(iid, other.Receive());
  }

 private:
  Interface* pointer_ = nullptr;
};

}  // namespace kelvora::platform::win32
