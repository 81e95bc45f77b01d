#include "ui/link/search_result_file.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <vector>

#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "platform/file_system.h"

using namespace uixml;

namespace {

void SetNoResult(SearchResultSet& results, const char* message) {
  results.status = -1;
  results.message = message;
  results.total = results.firstId = results.fileCount = 0;
  results.byMd5.clear();
  results.items.clear();
}

// Leading decimal digits after blanks, as a 64-bit size; 0 for anything else or beyond 64 bits.
uint64_t ReadSize(const std::string& text) {
  size_t i = text.find_first_not_of(" \t\r\n");
  uint64_t value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    const uint64_t digit = static_cast<uint64_t>(text[i] - '0');
    if (value > (UINT64_MAX - digit) / 10) return 0;
    value = value * 10 + digit;
  }
  return value;
}

// The numbers n, ascending and each once, of the results the text holds: the "</Resultn>" tags
// written as "Result" followed by n in decimal (no leading zero), n from 1 to last. A result is
// read only where its end tag stands, so the walk from 1 to last finds nothing at any other
// number: walking these alone reads the same results, however far last lies past them.
std::vector<int64_t> PresentResultNumbers(const std::string& text, int64_t last) {
  static const std::string kEndTag = "</Result";
  std::vector<int64_t> numbers;
  for (size_t at = text.find(kEndTag); at != std::string::npos; at = text.find(kEndTag, at + kEndTag.size())) {
    size_t i = at + kEndTag.size();
    if (i >= text.size() || text[i] < '1' || text[i] > '9') continue;
    int64_t number = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && number <= last) {
      number = number * 10 + (text[i] - '0');
      ++i;
    }
    if (i < text.size() && text[i] == '>' && number <= last) numbers.push_back(number);
  }
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

// What follows the first "/" of the name, or the name.
std::string AfterFirstSlash(const std::string& name) {
  const size_t slash = name.find('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

bool NamesScheme(const std::string& path) {
  const std::string head = path.substr(0, 8);
  return head.find("vorn://") != std::string::npos || head.find("http://") != std::string::npos ||
         head.find("ftp://") != std::string::npos;
}

// Reads one result and merges it into results.byMd5; false when it is skipped.
bool TakeResult(const std::string& result, SearchResultSet& results) {
  const uint64_t size = ReadSize(XmlGetValue(result, "Size"));
  const std::string md5 = XmlGetValue(result, "MD5");
  std::string name = XmlGetValue(result, "Name");
  const int32_t type = StringToInt(XmlGetValue(result, "Type"));
  if (size == 0 || name.empty() || md5.size() != 32 || type < 0 || type > 255) return false;
  if (StringToInt(XmlGetValue(result, "Invalid")) == 255) return false;
  name = AfterFirstSlash(name);

  const std::string path = XmlGetValue(result, "Path");
  std::string folder;
  if (path == GBK("OrvikVorn不推荐下载")) {
    folder = "vorn://" + path + "/" + name;
  } else {
    if (!NamesScheme(path)) return false;
    folder = path;
    if (folder.empty() || folder.back() != '/') folder += '/';
  }
  const std::string url = folder + AfterFirstSlash(name);

  auto [at, fresh] = results.byMd5.try_emplace(md5);
  SearchResultItem& item = at->second;
  if (fresh) {
    item.name = name;
    item.md5 = md5;
    item.size = size;
    item.type = type;
    item.time = XmlGetValue(result, "Time");
    item.mirrorCount = 1;
    item.sources = {url};
    return true;
  }
  item.sources.push_back(url);
  ++item.mirrorCount;
  if (name.size() >= 2 && name.size() < item.name.size()) item.name = name;
  return true;
}

}  // namespace

bool ReadSearchResultFile(const std::string& path, SearchResultSet& results) {
  std::string text;
  if (!platform::ReadWholeFile(path, text) || text.empty()) {
    SetNoResult(results, kNoResultMessage);
    return false;
  }
  return ReadSearchResultText(text, results);
}

bool ReadSearchResultText(const std::string& text, SearchResultSet& results) {
  if (text.empty()) {
    SetNoResult(results, kNoResultMessage);
    return false;
  }
  const std::string root = XmlGetValue(text, "OrvikSearch");
  if (root.empty()) return false;
  const int32_t resultNum = StringToInt(XmlGetValue(root, "ResultNum"));
  const int32_t firstId = StringToInt(XmlGetValue(root, "FirstResultID"));
  const int32_t lastId = StringToInt(XmlGetValue(root, "LastResultID"));
  if (!XmlGetValue(root, "BadMD5").empty()) {
    SetNoResult(results, kBadMd5Message);
    results.status = -2;
    return true;
  }
  if (resultNum == 0) {
    SetNoResult(results, kNoResultMessage);
    return false;
  }
  results.total = resultNum;
  results.firstId = firstId;
  results.fileCount = 0;
  size_t pos = 0;
  for (const int64_t i : PresentResultNumbers(root, lastId)) {
    const std::string result = XmlGetValueAt(root, "Result" + std::to_string(i), pos);
    TakeResult(result, results);
  }
  if (results.byMd5.empty()) {
    results.status = -1;
    results.total = 0;
    results.message = kNoResultAfterReadingMessage;
    return false;
  }
  results.fileCount = static_cast<int32_t>(results.byMd5.size());
  results.status = 0;
  results.items.clear();
  for (const auto& [md5, item] : results.byMd5) results.items.push_back(item);
  results.message = kQueryDoneMessage;
  return true;
}
