#pragma once

// The UnRAR library, loaded by its full path, with the functions the archive component calls.
#include <windows.h>

#include <memory>
#include <string>
#include <utility>

#include "platform/win32/rar_library_api.h"
#include "platform/win32/scoped_handles.h"

namespace kelvora::platform::win32 {

struct UnrarFunctions {
  unrar::GetDllVersionFn getDllVersion = nullptr;
  unrar::OpenArchiveExFn openArchiveEx = nullptr;
  unrar::SetCallbackFn setCallback = nullptr;
  unrar::ReadHeaderExFn readHeaderEx = nullptr;
  unrar::ProcessFileWFn processFileW = nullptr;
  unrar::CloseArchiveFn closeArchive = nullptr;
};

// Loaded for as long as the object lives.
class UnrarLibrary {
 public:
  // The library of that name from the running program's folder, else from the system folder,
  // its own imports from the system folder; nothing when it is not there, lacks one of the
  // functions or has an older interface.
  static std::unique_ptr<UnrarLibrary> Load(const std::u16string& name);

  UnrarLibrary(UniqueLibrary module, const UnrarFunctions& functions)
      : module_(std::move(module)), functions_(functions) {}

  const UnrarFunctions& Functions() const { return functions_; }

 private:
  UniqueLibrary module_;
  UnrarFunctions functions_;
};

// An archive opened by the library; closed when the object goes.
class UnrarArchiveHandle {
 public:
  UnrarArchiveHandle(const UnrarFunctions& functions, HANDLE archive)
      : functions_(functions), archive_(archive) {}
  ~UnrarArchiveHandle() { Close(); }
  UnrarArchiveHandle(const UnrarArchiveHandle&) = delete;
  UnrarArchiveHandle& operator=(const UnrarArchiveHandle&) = delete;

  HANDLE Get() const { return archive_; }
  void Close() {
    if (archive_ != nullptr) functions_.closeArchive(std::exchange(archive_, nullptr));
  }

 private:
  const UnrarFunctions& functions_;
  HANDLE archive_;
};

}  // namespace kelvora::platform::win32
