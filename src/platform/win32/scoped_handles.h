/*
 * Holds one raw value per owner and leaves it to a traits type to say what counts as empty and how
 * a value is closed. Destruction, move assignment and Reset share one closing step that skips an
 * empty owner, while Release hands the value out unclosed. The window converters only cast and own
 * nothing.
 */
#pragma once

// Move-only owners of the Win32 resources the adapters hold.
#include <windows.h>

#include <utility>

#include "platform/window_handle.h"

namespace kelvora::platform::win32 {

template <typename T, typename Traits>
class Scoped {
 public:
  Scoped() = default;
  // Takes ownership; a value equal to Invalid() simply makes an empty owner, so an API result can
  // be wrapped before it is checked.
  explicit Scoped(T value) : value_(value) {}
  ~Scoped() { Reset(); }
  Scoped(const Scoped&) = delete;
  Scoped& operator=(const Scoped&) = delete;
  // The source is left at Invalid, so its destructor does not close the value a second time.
  Scoped(Scoped&& other) noexcept : value_(std::exchange(other.value_, Traits::Invalid())) {}
  Scoped& operator=(Scoped&& other) noexcept {
    if (this != &other) {
      Reset();
      value_ = std::exchange(other.value_, Traits::Invalid());
    }
    return *this;
  }

  T Get() const { return value_; }
  bool Valid() const { return value_ != Traits::Invalid(); }
  explicit operator bool() const { return Valid(); }
  void Reset(T value = Traits::Invalid()) {
    if (Valid()) Traits::Close(value_);
    value_ = value;
  }
  T Release() { return std::exchange(value_, Traits::Invalid()); }

 private:
  T value_ = Traits::Invalid();
};

struct KernelHandleTraits {
  static HANDLE Invalid() { return nullptr; }
  static void Close(HANDLE h) { CloseHandle(h); }
};
// Handles whose "none" is INVALID_HANDLE_VALUE (snapshots, files).
struct FileHandleTraits {
  // With these traits a null handle counts as valid, so the alias must match what the creating
  // call returns on failure.
  static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(HANDLE h) { CloseHandle(h); }
};
struct MappedViewTraits {
  static void* Invalid() { return nullptr; }
  static void Close(void* view) { UnmapViewOfFile(view); }
};
struct WindowTraits {
  static HWND Invalid() { return nullptr; }
  // DestroyWindow works only on the thread that created the window, so the owner must be reset or
  // destroyed there.
  static void Close(HWND window) { DestroyWindow(window); }
};
struct LibraryTraits {
  static HMODULE Invalid() { return nullptr; }
  static void Close(HMODULE module) { FreeLibrary(module); }
};

using UniqueHandle = Scoped<HANDLE, KernelHandleTraits>;
using UniqueFileHandle = Scoped<HANDLE, FileHandleTraits>;
using UniqueMappedView = Scoped<void*, MappedViewTraits>;
using UniqueWindow = Scoped<HWND, WindowTraits>;
using UniqueLibrary = Scoped<HMODULE, LibraryTraits>;

inline HWND ToHwnd(WindowHandle window) { return reinterpret_cast<HWND>(window); }
inline WindowHandle FromHwnd(HWND window) { return reinterpret_cast<WindowHandle>(window); }

}  // namespace kelvora::platform::win32
