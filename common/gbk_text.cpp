#include "common/gbk_text.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>

#include "platform/text_encoding.h"

const std::string& InternGbkLiteral(std::string_view utf8) {
  static std::mutex mutex;
  static std::deque<std::string> store;  // deque: references stay valid as it grows
  std::string gbk;
  if (!platform::Utf8ToGbk(utf8, gbk)) {
    std::fprintf(stderr, "text literal cannot be written in GBK\n");
    std::abort();
  }
  std::lock_guard<std::mutex> lock(mutex);
  store.push_back(std::move(gbk));
  return store.back();
}
