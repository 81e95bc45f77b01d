/*
 * Holds one dlopen handle per module, looks up exports through it and closes it in Free.
 */
#include "ui/link/library_module.h"

#include <dlfcn.h>

#include "platform/file_system.h"

bool LibraryModule::Load(const std::string& folder, const std::string& fileName) {
  // The names are not compared: a module that holds one library answers true for another file too.
  if (handle_ != nullptr) return true;
  std::string native;
  if (!platform::NativePath(platform::JoinPath(folder, fileName), native)) return false;
  // RTLD_NOW makes unresolved symbols fail here and not at a later call.
  handle_ = ::dlopen(native.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ != nullptr) path_ = native;
  return handle_ != nullptr;
}

bool LibraryModule::LoadAgain(const LibraryModule& other) {
  if (handle_ != nullptr) return true;
  if (other.handle_ == nullptr || other.path_.empty()) return false;
  // dlopen counts its holds, so this one needs its own dlclose and survives the other module's
  // Free.
  handle_ = ::dlopen(other.path_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ != nullptr) path_ = other.path_;
  return handle_ != nullptr;
}

bool LibraryModule::LoadOrTell(const std::string& folder, const std::string& fileName, MessageBoxSink& boxes,
                               const std::string& caption, const std::string& text) {
  if (Load(folder, fileName)) return true;
  boxes.ShowPlainBox(caption, text);
  return false;
}

void LibraryModule::Free() {
  if (handle_ != nullptr) ::dlclose(handle_);
  handle_ = nullptr;
  path_.clear();
}

void* LibraryModule::FindSymbol(const char* name) const {
  return handle_ != nullptr ? ::dlsym(handle_, name) : nullptr;
}

std::string MissingLibraryText(const std::string& line) { return line + " \n\t" + kContactAddress; }
