/*
 * Prefixes each text with its server's name and passes the line to the sink or, when none is set,
 * to LogLine.
 */
#include "devnet/devnet_log.h"

#include "common/log.h"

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
    // Runs with the mutex held, so a sink must not call DevnetLog or SetDevnetLogSink itself.
    Sink()(line);
    return;
  }
  LogLine(line);
}

void SetDevnetLogSink(DevnetLogSink sink) {
  std::lock_guard<std::mutex> guard(LogMutex());
  Sink() = std::move(sink);
}
