#include "platform/program_dir.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/text_encoding.h"

namespace platform {

std::string ExecutablePath() {
  char buffer[4096];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  return std::string(buffer, static_cast<size_t>(n));
}

namespace {

// The folder as a folder name ending in "/"; "./" for an empty one.
std::string AsFolder(std::string dir) {
  if (dir.empty()) return "./";
  if (dir.back() != '/') dir.push_back('/');
  return dir;
}

// The folder of the file at path, ending in "/"; "./" when there is none.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return AsFolder(slash == std::string::npos ? std::string() : path.substr(0, slash));
}

// $VORN_HOME when set, else the folder of the file at path; ends in "/".
std::string HomeOrFolderOf(const std::string& path) {
  if (const char* home = std::getenv("VORN_HOME"); home && *home) return AsFolder(home);
  return FolderOf(path);
}

std::string ToGbk(const std::string& native) {
  std::string gbk;
  if (!Utf8ToGbk(native, gbk)) return {};
  return gbk;
}

}  // namespace

std::string CanonicalFolderName(const std::string& path, const std::string& base) {
  namespace fs = std::filesystem;
  if (path.empty()) return {};
  fs::path full(path);
  if (full.is_relative()) {
    if (base.empty() || base.front() != '/') return {};
    full = fs::path(base) / full;
  }
  std::error_code error;
  fs::path settled = fs::weakly_canonical(full, error);
  if (error) settled = full.lexically_normal();
  // ".." after a folder that does not exist leaves a name that may exist after all: resolved too.
  if (fs::path real = fs::canonical(settled, error); !error) settled = std::move(real);
  std::string name = settled.string();
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  return name;
}

bool SettleProgramHome() {
  const char* home = std::getenv("VORN_HOME");
  if (home == nullptr || *home == '\0') return true;
  std::string base;
  if (*home != '/') {
    char* working = ::getcwd(nullptr, 0);
    if (working == nullptr) return false;
    base = working;
    std::free(working);
  }
  const std::string settled = CanonicalFolderName(home, base);
  return !settled.empty() && ::setenv("VORN_HOME", settled.c_str(), 1) == 0;
}

std::string ProgramDirNative() { return HomeOrFolderOf(ExecutablePath()); }

std::string ProgramDirGbk() { return ToGbk(ProgramDirNative()); }

std::string InstallDirNative() { return FolderOf(ExecutablePath()); }

std::string InstallDirGbk() { return ToGbk(InstallDirNative()); }

std::string LibraryProgramDirGbk(const void* address) {
  Dl_info info{};
  link_map* module = nullptr;
  std::string file;
  if (::dladdr1(address, &info, reinterpret_cast<void**>(&module), RTLD_DL_LINKMAP) != 0 && module != nullptr) {
    // The executable's own entry has no name; a library's is the name it was loaded by.
    if (module->l_name == nullptr || *module->l_name == '\0') {
      file = ExecutablePath();
    } else if (char* real = ::realpath(module->l_name, nullptr)) {
      file = real;
      std::free(real);
    }
  }
  return ToGbk(HomeOrFolderOf(file));
}

}  // namespace platform
