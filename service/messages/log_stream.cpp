#include "service/messages/log_stream.h"

#include <iostream>

#include "platform/file_system.h"

LogStream::LogStream() : out_(&std::cout) {}

bool LogStream::Open(const std::string& fileName) {
  std::string native;
  if (!platform::NativePath(fileName, native)) return false;
  // std::ofstream creates the file with read and write permission for all, less the umask.
  auto file = std::make_unique<std::ofstream>(native, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!file->is_open()) return false;
  owned_ = std::move(file);
  out_ = owned_.get();
  owns_ = true;
  return true;
}
