/*
 * Shares 32-bit integers between processes through named file mappings. Create or OpenExisting
 * yields a mapping object, MapView turns it into a view, and the view checks each access against
 * the size it was mapped with. Creating and mapping raise an OS error on failure, whereas opening
 * a name that cannot be opened returns null.
 */
#include "platform/win32/shared_memory_win32.h"

#include <windows.h>

#include <cstring>

#include "platform/win32/last_error.h"
#include "platform/win32/scoped_handles.h"
#include "platform/win32/wide_text.h"

namespace kelvora::platform::win32 {
namespace {

class MappedView final : public SharedView {
 public:
  MappedView(UniqueMappedView view, std::size_t size) : view_(std::move(view)), size_(size) {}

  std::int32_t ReadInt32(std::size_t offset) const override {
    std::int32_t value = 0;
    // Copying bytes allows an offset off the 4-byte boundary, which CompareExchangeInt32 refuses.
    std::memcpy(&value, At(offset), sizeof(value));
    return value;
  }
  void WriteInt32(std::size_t offset, std::int32_t value) override {
    std::memcpy(At(offset), &value, sizeof(value));
  }
  std::int32_t CompareExchangeInt32(std::size_t offset, std::int32_t expected,
                                    std::int32_t desired) override {
    // The interlocked operation needs a value on its own 4-byte boundary; the view starts on
    // one (an allocation granularity boundary).
    if (offset % sizeof(LONG) != 0) RaiseOsError(ERROR_INVALID_PARAMETER);
    auto* target = reinterpret_cast<volatile LONG*>(At(offset));
    // Returns the value found before the call; the swap took place exactly when that equals
    // expected.
    return InterlockedCompareExchange(target, desired, expected);
  }

 private:
  unsigned char* At(std::size_t offset) const {
    // The whole integer must fit: in a view of 8 bytes offset 4 passes (4 + 4 = 8) and offset 5 is
    // refused.
    if (offset + sizeof(std::int32_t) > size_) RaiseOsError(ERROR_INVALID_PARAMETER);
    return static_cast<unsigned char*>(view_.Get()) + offset;
  }

  UniqueMappedView view_;
  std::size_t size_;
};

class FileMapping final : public SharedMemory {
 public:
  explicit FileMapping(UniqueHandle handle) : handle_(std::move(handle)) {}

  std::unique_ptr<SharedView> MapView(std::size_t size) override {
    UniqueMappedView view(MapViewOfFile(handle_.Get(), FILE_MAP_ALL_ACCESS, 0, 0, size));
    if (!view) RaiseLastOsError();
    // A mapped view keeps the section alive by itself, so it may outlive this object and its
    // handle.
    return std::make_unique<MappedView>(std::move(view), size);
  }

 private:
  UniqueHandle handle_;
};

}  // namespace

CreatedSharedMemory Win32SharedMemoryNames::Create(const std::u16string& name, std::size_t size) {
  // Kept in a variable so that freeing the string cannot disturb the last error before it is read
  // below.
  const std::wstring wideName = Wide(name);
  UniqueHandle handle(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                         static_cast<DWORD>(size), wideName.c_str()));
  // Read straight away and on success too, because ERROR_ALREADY_EXISTS comes with a valid handle.
  // The mapping then keeps the size it was first created with, not the one asked for here.
  const DWORD error = GetLastError();
  if (!handle) RaiseOsError(error);
  return {std::make_unique<FileMapping>(std::move(handle)), error == ERROR_ALREADY_EXISTS};
}

std::unique_ptr<SharedMemory> Win32SharedMemoryNames::OpenExisting(const std::u16string& name) {
  UniqueHandle handle(OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, Wide(name).c_str()));
  if (!handle) return nullptr;
  return std::make_unique<FileMapping>(std::move(handle));
}

}  // namespace kelvora::platform::win32
