#pragma once
// A built shared library loaded with dlopen, as the desktop program loads it, and unloaded when
// the object goes.

#include <dlfcn.h>

#include <string>

namespace testsupport {

class SharedLibrary {
 public:
  explicit SharedLibrary(const std::string& path)
      : path_(path), handle_(::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
  ~SharedLibrary() { Close(); }
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  bool Loaded() const { return handle_ != nullptr; }
  // The export of that name typed as Function (decltype of its declaration); null when missing.
  template <class Function>
  Function* Get(const char* name) const {
    return handle_ ? reinterpret_cast<Function*>(::dlsym(handle_, name)) : nullptr;
  }
  // Unloads; true when the library is gone from the process afterwards.
  bool Close() {
    if (handle_ != nullptr) ::dlclose(handle_);
    handle_ = nullptr;
    void* still = ::dlopen(path_.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (still == nullptr) return true;
    ::dlclose(still);
    return false;
  }

 private:
  std::string path_;
  void* handle_;
};

}  // namespace testsupport
