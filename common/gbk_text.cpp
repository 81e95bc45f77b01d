#include "common/gbk_text.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include "common/log.h"
#include "platform/text_encoding.h"

// The table of the program's literals in GBK, one entry per literal: the texts are constants,
// converted on first use and never changed, so the table holds no more than the program's
// literals however often they are asked for. Its nodes stay where they are as it grows.
const std::string& InternGbkLiteral(std::string_view utf8) {
  static std::mutex mutex;
  static std::unordered_map<std::string, std::string> table;
  const std::string key(utf8);
  {
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = table.find(key);
    if (found != table.end()) return found->second;
  }
  std::string gbk;
  if (!platform::Utf8ToGbk(utf8, gbk)) {
    LogWrite("text literal cannot be written in GBK\n", LogChannel::Err);
    std::abort();
  }
  // A thread that converted the same literal meanwhile put it first; its entry is kept.
  std::lock_guard<std::mutex> lock(mutex);
  return table.emplace(key, std::move(gbk)).first->second;
}

std::vector<std::string> GbkLiterals(std::initializer_list<std::string_view> utf8) {
  std::vector<std::string> texts;
  texts.reserve(utf8.size());
  for (std::string_view text : utf8) texts.push_back(InternGbkLiteral(text));
  return texts;
}
