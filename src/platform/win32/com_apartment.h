#pragma once

namespace kelvora::platform::win32 {

// COM on the calling thread, in a single-threaded apartment, for as long as the object lives.
// The GUI thread holds one for the program's life, before any shell routine runs. Move it only
// within the thread that made it: COM is uninitialised on the thread that destroys it.
class ComApartment {
 public:
  ComApartment();
  ~ComApartment();
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  ComApartment(ComApartment&& other) noexcept;
  ComApartment& operator=(ComApartment&& other) noexcept;

  // False when COM could not be initialised here (e.g. the thread is already in another kind
  // of apartment); nothing is undone then.
  bool Initialized() const { return initialized_; }

 private:
  void Leave() noexcept;

  bool initialized_ = false;
};

}  // namespace kelvora::platform::win32
