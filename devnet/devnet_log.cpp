#include "devnet/devnet_log.h"

#include <cstdio>
#include <mutex>

namespace {

std::mutex& LogMutex() {
  static std::mutex mutex;
  return mutex;
}

DevnetLogSink& Sink() {
  static DevnetLogSink sink;
  return sink;
}

}  // namespace

void DevnetLog(const std::string& server, const std::string& text) {
  const std::string line = server + ": " + text;
  std::lock_guard<std::mutex> guard(LogMutex());
  if (Sink()) {
    Sink()(line);
    return;
  }
  std::fprintf(stdout, "%s\n", line.c_str());
  std::fflush(stdout);
}

void SetDevnetLogSink(DevnetLogSink sink) {
  std::lock_guard<std::mutex> guard(LogMutex());
  Sink() = std::move(sink);
}
