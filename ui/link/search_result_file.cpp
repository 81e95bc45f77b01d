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

// A result's number and where its last end tag stands.
struct ResultEnd {
  int64_t number;
  size_t lastEnd;
};

// The numbers n, ascending and each once, of the results the text holds: the "</Resultn>" tags
// written as "Result" followed by n in decimal (no leading zero), n from 1 to last, each with the
// place of its last end tag. A result is read only where its end tag stands, so the walk from 1
// to last finds nothing at any other number: walking these alone reads the same results, however
// far last lies past them.
std::vector<ResultEnd> PresentResults(const std::string& text, int64_t last) {
  static const std::string kEndTag = "</Result";
  std::vector<ResultEnd> ends;
  for (size_t at = text.find(kEndTag); at != std::string::npos; at = text.find(kEndTag, at + kEndTag.size())) {
    size_t i = at + kEndTag.size();
    if (i >= text.size() || text[i] < '1' || text[i] > '9') continue;
    int64_t number = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && number <= last) {
      number = number * 10 + (text[i] - '0');
      ++i;
    }
    if (i < text.size() && text[i] == '>' && number <= last) ends.push_back({number, at});
  }
  // By number, the last end tag of each number first, so that unique keeps it.
  std::sort(ends.begin(), ends.end(), [](const ResultEnd& a, const ResultEnd& b) {
    return a.number != b.number ? a.number < b.number : a.lastEnd > b.lastEnd;
  });
  ends.erase(std::unique(ends.begin(), ends.end(),
                         [](const ResultEnd& a, const ResultEnd& b) { return a.number == b.number; }),
             ends.end());
  return ends;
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

bool ReadSearchResultFile(const std::string& path, SearchResultSet& results, const std::atomic<bool>* stop) {
  std::string text;
  if (!platform::ReadWholeFile(path, text) || text.empty()) {
    SetNoResult(results, kNoResultMessage);
    return false;
  }
  return ReadSearchResultText(text, results, stop);
}

bool ReadSearchResultText(const std::string& text, SearchResultSet& results, const std::atomic<bool>* stop) {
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
  // Each result is read from behind the one before: no part of the text is read twice, however
  // its tags are placed (results inside others, end tags without their start tags).
  size_t pos = 0;
  for (const ResultEnd& end : PresentResults(root, lastId)) {
    if (stop && stop->load(std::memory_order_relaxed)) return false;
    // All of its end tags lie behind: nothing to find.
    if (end.lastEnd < pos) continue;
    const std::string tag = "Result" + std::to_string(end.number);
    const std::string result = XmlGetValueAt(root, tag, pos);
    if (!result.empty()) TakeResult(result, results);
    // From the value's start (or from behind a lone end tag) on to behind its end tag.
    pos += result.size();
    const std::string endTag = "</" + tag + ">";
    if (root.compare(pos, endTag.size(), endTag) == 0) pos += endTag.size();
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
