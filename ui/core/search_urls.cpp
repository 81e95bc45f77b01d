#include "ui/core/search_urls.h"

#include <algorithm>

#include "common/tagged_text.h"
#include "ui/core/file_helpers.h"
#include "ui/core/number_text.h"
#include "ui/core/program_file_path.h"

using namespace uixml;

namespace {

// The numbered elements item + "1" ... of the list element, each search going on from where the
// last found value began.
std::vector<std::string> ReadNumberedList(const std::string& text, const char* countKey, const char* listKey,
                                          const std::string& item) {
  std::vector<std::string> urls;
  const std::string list = XmlGetValue(text, listKey);
  // Each element takes at least its two tags and one byte of value: a count the list cannot
  // hold would only make the loop run on through elements that are not there.
  const size_t smallest = 2 * (item.size() + 3) + 1;
  const int32_t said = StringToLong(XmlGetValue(text, countKey));
  const size_t count = said <= 0 ? 0 : std::min<size_t>(static_cast<size_t>(said), list.size() / smallest);
  size_t position = 0;
  for (size_t i = 1; i <= count; ++i) {
    std::string url = XmlGetValueAt(list, item + std::to_string(i), position);
    if (!url.empty()) urls.push_back(std::move(url));
  }
  return urls;
}

}  // namespace

const std::vector<std::string>& BuiltInSearchUrls() {
  static const std::vector<std::string> urls = {"http://127.0.0.1/cgi-bin/ftp_search.exe?",
                                                "http://127.0.0.2:8080/cgi-bin/ftp_search.exe?"};
  return urls;
}

SearchUrlLists LoadSearchUrls(const std::string& programDir) {
  SearchUrlLists lists;
  const std::string text = ReadTextFile(ResolveProgramFile(programDir, "doc\\vorn-svr.vrx"));
  if (!text.empty()) {
    lists.keyword = ReadNumberedList(text, "SearchURLsNum", "SearchURLs", "SearchURL");
    lists.md5 = ReadNumberedList(text, "MD5SearchURLsNum", "MD5SearchURLs", "MD5SearchURL");
  }
  if (lists.keyword.empty()) lists.keyword = BuiltInSearchUrls();
  if (lists.md5.empty()) lists.md5 = BuiltInSearchUrls();
  return lists;
}
