/*
 * Sets and reads the calling thread's name, cutting it to 15 bytes first because
 * pthread_setname_np rejects a longer one.
 */
#include "platform/thread_name.h"

#include <pthread.h>

namespace platform {

void NameThisThread(const std::string& name) {
  ::pthread_setname_np(::pthread_self(), name.substr(0, kMaxThreadNameLength).c_str());
}

std::string ThisThreadName() {
  char name[kMaxThreadNameLength + 1] = {};
  if (::pthread_getname_np(::pthread_self(), name, sizeof name) != 0) return {};
  return name;
}

}  // namespace platform
