// Stands for the service program in the tests of vorn-update: when started, it appends "started"
// to "restarted.txt" in its own folder and ends.

#include <unistd.h>

#include <cstdio>
#include <string>

int main() {
  char path[4096];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return 1;
  std::string folder(path, static_cast<size_t>(n));
  folder.erase(folder.rfind('/') + 1);
  std::FILE* file = std::fopen((folder + "restarted.txt").c_str(), "ab");
  if (!file) return 1;
  std::fputs("started\n", file);
  std::fclose(file);
  return 0;
}
