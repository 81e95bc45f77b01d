/*
 * Counts the directory entries whose names do not begin with a dot, which skips "." and "..".
 */
#include "platform/thread_count.h"

#include <dirent.h>

namespace platform {

int ThreadCount() {
  DIR* tasks = ::opendir("/proc/self/task");
  if (tasks == nullptr) return -1;
  int count = 0;
  while (const dirent* entry = ::readdir(tasks)) count += entry->d_name[0] != '.';
  ::closedir(tasks);
  return count;
}

}  // namespace platform
