#include "common/gbk_text.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>

#include "common/log.h"
#include "platform/text_encoding.h"

const std::string& InternGbkLiteral(std::string_view utf8) {
  static std::mutex mutex;
  static std::deque<std::string> store;  // deque: references stay valid as it grows
  std::string gbk;
  if (!platform::Utf8ToGbk(utf8, gbk)) {
    LogWrite("text literal cannot be written in GBK\n", LogChannel::Err);
    std::abort();
  }
  std::lock_guard<std::mutex> lock(mutex);
  store.push_back(std::move(gbk));
  return store.back();
}

std::vector<std::string> GbkLiterals(std::initializer_list<std::string_view> utf8) {
  std::vector<std::string> texts;
  texts.reserve(utf8.size());
  for (std::string_view text : utf8) texts.push_back(InternGbkLiteral(text));
  return texts;
}
