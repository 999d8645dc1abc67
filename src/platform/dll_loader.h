#pragma once

#include <memory>
#include <string>

namespace kelvora::platform {

// A DLL loaded into this process; unloaded when the object goes.
class LoadedDll {
 public:
  virtual ~LoadedDll() = default;
  // Whether the DLL exports a function of that exact name.
  virtual bool HasExport(const std::string& name) const = 0;
};

// Loading DLLs into this process, which runs their initialisation.
class DllLoader {
 public:
  virtual ~DllLoader() = default;
  // The DLL of that full path, loaded. Nothing when it cannot be loaded: no such file, not a
  // DLL, one of another machine type, one whose libraries cannot be found, or one whose entry
  // point reported failure. Raises OsError when the DLL faulted while it was loaded or
  // initialised (its entry point raised an exception).
  virtual std::unique_ptr<LoadedDll> Load(const std::u16string& fullPath) = 0;
};

}  // namespace kelvora::platform
