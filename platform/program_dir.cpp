#include "platform/program_dir.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/text_encoding.h"

namespace platform {

std::string ExecutablePath() {
  char buffer[4096];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  return std::string(buffer, static_cast<size_t>(n));
}

std::string ProgramDirNative() {
  std::string dir;
  if (const char* home = std::getenv("VORN_HOME"); home && *home) {
    dir = home;
  } else {
    dir = ExecutablePath();
    size_t slash = dir.rfind('/');
    dir = slash == std::string::npos ? std::string() : dir.substr(0, slash);
  }
  if (dir.empty()) return "./";
  if (dir.back() != '/') dir.push_back('/');
  return dir;
}

std::string ProgramDirGbk() {
  std::string gbk;
  if (!Utf8ToGbk(ProgramDirNative(), gbk)) return {};
  return gbk;
}

}  // namespace platform
