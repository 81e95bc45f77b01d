/*
 * Supplies the category and type lists for the search row, checks the keyword, and builds the
 * texts that a search sends. A category number is the shared index into SearchCategories,
 * CategoryTypes and WebSearchCategoryCode, so their order must stay the same. The item from
 * NoTypeText stands for no type and is recognised by comparing its text. The remaining helpers
 * keep the recent entries and tidy typed addresses.
 */
#include "ui/views/core/top_pane_search.h"

#include <algorithm>

#include "common/gbk_text.h"
#include "ui/core/web_helpers.h"

namespace {

std::vector<std::string> Types(const std::string& first, std::initializer_list<const char*> types) {
  std::vector<std::string> list{first};
  for (const char* type : types) list.emplace_back(type);
  return list;
}

// GBK: a byte of 0x81 to 0xFE starts a double-byte character.
bool IsLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

}  // namespace

const std::vector<std::string>& SearchCategories() {
  static const std::vector<std::string> categories =
      GbkLiterals({"分类", "图片", "音乐", "影片", "压缩", "文档", "程序", "源码", "网页", "目录"});
  return categories;
}

const std::string& NoTypeText() { return GBK("类型"); }

const std::vector<std::string>& CategoryTypes(int category) {
  static const std::vector<std::vector<std::string>> table = [] {
    const std::string& none = NoTypeText();
    // One row for each category, in the order of SearchCategories; the last, empty row belongs to
    // kFolderCategory. Adding or moving a row means changing the category names and kCategoryCount
    // with it, because the range check below relies on that count.
    return std::vector<std::vector<std::string>>{
        {none},
        Types(none, {"jpg", "gif", "bmp", "jpeg", "pcx", "tif",  "tiff", "wmf", "psd", "tga", "pic", "png",
                     "pcd", "dib", "rle", "iff",  "lbm", "ilbm", "jpe",  "jif", "dcx", "ico", "icon"}),
        Types(none, {"mp3", "wav", "cda", "mid",  "au",  "mp1", "m3u",  "mjf",  "as",  "voc",  "xm",  "s3m", "stm",
                     "mod", "dsm", "far", "ult",  "mtm", "mp2", "mpa",  "mpga", "669", "aac",  "mp4", "vqf", "pls",
                     "xpl", "lrc", "rmi", "midi", "snd", "aif", "aifc", "wma",  "wax", "aiff", "rms"}),
        Types(none, {"mpeg", "mpg", "avi", "rm",  "swf", "ram",  "rmm", "ra",   "rmj",  "vob",  "asf", "asx",
                     "wvx",  "wmv", "wm",  "m1v", "wmp", "ivf",  "smi", "mpv2", "mp2v", "smil", "rp",  "mpv",
                     "ssm",  "rv",  "mpe", "rf",  "rt",  "rmvb", "idx", "vob",  "srt",  "smi",  "sub"}),
        Types(none, {"zip", "arj", "gz", "tar", "tgz", "cab", "z",   "arc", "b64",  "bhx", "hqx", "lzh", "mim",
                     "taz", "tz",  "uu", "uue", "xxe", "iso", "rar", "ace", "gzip", "bz2", "jar", "rpm"}),
        Types(none, {"txt", "doc", "ppt", "exl", "mdb", "rtf", "wri", "ps",  "pps", "dot", "pwi", "pdt", "wk1", "wk3",
                     "wk4", "xls", "xlw", "psw", "pwd", "pwt", "wpd", "wps", "pot", "pre", "pdf", "chm", "caj", "mht"}),
        Types(none, {"exe", "com", "bat", "class", "cmd", "sis"}),
        Types(none, {"cpp", "c", "h", "hpp", "pas", "bas", "java", "asm", "perl", "inc", "cxx", "tli", "tlh", "hxx",
                     "inl", "def", "odl", "idl", "cs"}),
        Types(GBK("全部"), {"htm", "html", "asp", "asa", "php", "js", "jsp", "pl", "php3"}),
        {},
    };
  }();
  // A static empty list, so that the reference returned for a category out of range stays valid.
  static const std::vector<std::string> none;
  if (category < 0 || category >= kCategoryCount) return none;
  return table[static_cast<size_t>(category)];
}

int NormalizeCategory(int category) { return category < 0 || category >= kCategoryCount ? 0 : category; }

KeywordVerdict CheckKeyword(const std::string& keyword, const SensitiveWordList& words) {
  // Checked before the length, so a one-byte keyword that is itself a sensitive word is reported
  // as Sensitive, not TooShort.
  if (ContainsSensitiveWord(words, keyword)) return KeywordVerdict::Sensitive;
  if (keyword.size() < 2) return KeywordVerdict::TooShort;
  return KeywordVerdict::Ok;
}

const std::string& KeywordRefusalText(KeywordVerdict verdict) {
  static const std::string ok;
  switch (verdict) {
    case KeywordVerdict::Sensitive:
      return GBK("您输入的查询词太敏感!");
    case KeywordVerdict::TooShort:
      return GBK("您输入的查询词过短,请重新输入");
    case KeywordVerdict::Ok:
      break;
  }
  return ok;
}

std::string SearchTypeFilter(const std::string& type) { return type == NoTypeText() ? "|" : type + "|"; }

std::string CutToBytes(const std::string& text, size_t maxBytes) {
  size_t end = 0;
  while (end < text.size()) {
    // A lead byte takes the byte after it along; one that ends the text counts as a single byte.
    const size_t step = IsLeadByte(static_cast<unsigned char>(text[end])) && end + 1 < text.size() ? 2 : 1;
    // Stops before a character that would not fit whole. With a limit of 59, 58 ASCII bytes
    // followed by a double-byte character are cut to 58.
    if (end + step > maxBytes) break;
    end += step;
  }
  return text.substr(0, end);
}

std::string WebSearchCategoryCode(int category) {
  // Out-of-range categories become 0 first and so search any category, with "255".
  category = NormalizeCategory(category);
  if (category == 0) return "255";
  if (category == kFolderCategory) return "128";
  return std::to_string(category);
}

std::string WebSearchAddress(const std::string& searchBase, const std::string& keyword, int category,
                             const std::string& type, const std::string& userId) {
  const std::string typeText = type == NoTypeText() ? std::string() : type;
  // Only the keyword is URL-encoded here; the blank before the type stays as it is until
  // BlanksEscaped. Keyword "abc", type "mp3" and category 2 give "abc mp3&st=1&type=2" after the
  // base; with no type the blank still stands before "&st=1".
  return searchBase + UrlEncode(keyword) + " " + typeText + "&st=1&type=" + WebSearchCategoryCode(category) +
         "&MID=" + userId + "&SRC=1";
}

// Changes nothing but blanks, so the percent sequences that UrlEncode wrote are not encoded a
// second time.
std::string BlanksEscaped(const std::string& address) {
  std::string out;
  for (const char c : address) {
    if (c == ' ')
      out += "%20";
    else
      out += c;
  }
  return out;
}

bool AddRecentEntry(std::vector<std::string>& list, const std::string& entry) {
  // An entry already in the list keeps its place and is not moved to the top. The list is not
  // shortened here, so it grows with each new entry.
  if (std::find(list.begin(), list.end(), entry) != list.end()) return false;
  list.insert(list.begin(), entry);
  return true;
}

std::string TrimTypedAddress(const std::string& address) {
  std::string text = address;
  const size_t last = text.find_last_not_of(" \t");
  // When the text holds nothing but blanks and tabs, last is npos and everything is erased; the
  // search for the first character then finds nothing either, and the result is empty.
  text.erase(last == std::string::npos ? 0 : last + 1);
  const size_t first = text.find_first_not_of(" \t");
  text.erase(0, first == std::string::npos ? text.size() : first);
  return text;
}

const std::string& KeywordHintText() { return GBK("搜索关键词，如:教育 视频"); }
const std::string& AddressHintText() { return GBK("地址栏: 输入Vorn ID号(如:1000)或http://"); }
