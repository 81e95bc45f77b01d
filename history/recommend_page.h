#pragma once
// The recommendation pages: a page template whose "<!--recordList-->" takes the first five
// candidates, each rendered from the record template, and whose "<!--vornid-->" takes the user
// id. Every text put into the page is HTML-escaped and every query part percent-encoded, since
// names and descriptions come from the downloaded ranking file.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct RecommendRecord {
  std::string fileName;  // the entry's path
  int32_t size = 0;
  int32_t value = 0;        // ranking value
  std::string seedPath;     // "vorn://md5_" + MD5 + "_" + name
  std::string description;  // why it is recommended
};

// The web search and file search servers that the "<!--re_search-->" links point at.
struct SearchEndpoints {
  std::string web;
  std::string file;
};

// At most the first 128 bytes: letters, digits and "-_.~" stay, every other byte becomes "%XX";
// a double-byte character that starts at the 128th byte is still written whole.
std::string PercentEncode(std::string_view text);
// From 1,048,576 on whole MiB and "M", from 1,024 on whole KiB and "K", else the number.
std::string FormatRecordSize(int32_t size);

// One record from the template; an unknown "<!--" marker ends the record there.
std::string RenderRecord(const RecommendRecord& record, const std::string& recordTemplate, int number,
                         const SearchEndpoints& endpoints);

// Renders the page into outputPath (GBK paths). A template or output that cannot be opened gives
// "Error:\topen file <path>" on the standard error stream (a missing record template renders
// the records empty).
void RenderPage(const std::string& pageTemplatePath, const std::string& recordTemplatePath,
                const std::vector<RecommendRecord>& records, int32_t uid, const std::string& outputPath,
                const SearchEndpoints& endpoints);
