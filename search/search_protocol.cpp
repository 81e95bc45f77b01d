/*
 * Builds and reads both directions of the search exchange: the form fields of a request and the
 * tagged text of an answer. RequestUrl appends what RequestFields makes to the server address, and
 * ParseRequestFields turns such fields back into a SearchRequest. MakeResultText and
 * MakeBadMd5Text write their answers inside the same root element, which ReadResultHead checks
 * before it takes a status from the text. The functions keep no state between calls.
 */
#include "search/search_protocol.h"

#include <cctype>
#include <charconv>

#include "common/tagged_text.h"
#include "common/url_text.h"

using namespace uixml;

namespace {

constexpr char kRoot[] = "OrvikSearch";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A decimal number of at most nine digits (no sign).
bool ReadCount(const std::string& text, int32_t& value) {
  // Nine digits reach at most 999999999, which fits an int32_t. On failure value keeps what it
  // held.
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  int32_t read = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  value = read;
  return true;
}

std::string Wrap(const std::string& inner) { return "<" + std::string(kRoot) + ">\n" + inner + "</" + kRoot + ">\n"; }

}  // namespace

std::string PercentEncode(const std::string& bytes) { return PercentEscape(bytes); }

bool PercentDecode(const std::string& text, std::string& bytes) {
  bytes.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      bytes += ' ';
    } else if (text[i] != '%') {
      bytes += text[i];
    } else {
      // Both digits must be there: for "%4" the test 0 + 2 >= 2 refuses the text, while "%41"
      // passes and gives 4 * 16 + 1 = 65, "A". After a failure bytes still holds the part decoded
      // so far.
      if (i + 2 >= text.size()) return false;
      const int high = HexValue(text[i + 1]);
      const int low = HexValue(text[i + 2]);
      if (high < 0 || low < 0) return false;
      bytes += static_cast<char>(high * 16 + low);
      i += 2;
    }
  }
  return true;
}

std::string RequestFields(const SearchRequest& request) {
  const std::string max = "&max=" + std::to_string(request.limit);
  // An MD5 search sends neither keyword nor type filter, even when they are set.
  if (request.byMd5) return "md5=" + PercentEncode(request.md5) + max;
  return "key=" + PercentEncode(request.keyword) + "&type=" + PercentEncode(request.typeFilter) + max;
}

std::string RequestUrl(const std::string& address, const SearchRequest& request) {
  std::string url = address;
  // An address with a query already gets "&", one without gets "?": "s?a=1" becomes
  // "s?a=1&key=..." and "s" becomes "s?key=...".
  if (url.empty() || (url.back() != '?' && url.back() != '&')) url += url.find('?') == std::string::npos ? '?' : '&';
  return url + RequestFields(request);
}

bool ParseRequestFields(const std::string& fields, SearchRequest& request, std::string& why) {
  request = SearchRequest{};
  bool haveKey = false;
  size_t start = 0;
  // The last field sets start to one past the size, which ends the loop. Empty input makes one
  // pass, whose empty field is skipped.
  while (start <= fields.size()) {
    size_t end = fields.find('&', start);
    if (end == std::string::npos) end = fields.size();
    const std::string field = fields.substr(start, end - start);
    start = end + 1;
    if (field.empty()) continue;
    const size_t equals = field.find('=');
    // Without a "=" the position is npos, so the whole field is the name and the value is empty.
    const std::string name = field.substr(0, equals);
    std::string value;
    // Values are decoded only after the split, so a "%26" inside one becomes "&" without starting
    // a new field. This runs before the name is looked at, so bad encoding under an unknown name
    // fails too.
    if (!PercentDecode(equals == std::string::npos ? std::string() : field.substr(equals + 1), value)) {
      why = "badly encoded " + name;
      return false;
    }
    // Unknown names are ignored and a repeated name keeps its last value. An md5 field selects the
    // MD5 search even beside a key, and its text is not checked here.
    if (name == "key") {
      request.keyword = value;
      haveKey = true;
    } else if (name == "type") {
      request.typeFilter = value;
    } else if (name == "md5") {
      request.md5 = value;
      request.byMd5 = true;
    } else if (name == "max") {
      if (!ReadCount(value, request.limit)) {
        why = "max is no count";
        return false;
      }
    }
  }
  // Presence is what counts: "key=" with an empty value passes.
  if (!haveKey && !request.byMd5) {
    why = "neither key nor md5";
    return false;
  }
  return true;
}

bool IsMd5Text(const std::string& text) {
  if (text.size() != 32) return false;
  for (char c : text)
    if (HexValue(c) < 0) return false;
  return true;
}

std::string MakeResultText(const std::vector<SearchResultRow>& rows) {
  const std::string count = std::to_string(rows.size());
  // Three rows give the numbers 3, 1 and 3; no rows give 0, 0 and 0.
  std::string inner = XmlMakeElement("ResultNum", count) + XmlMakeElement("FirstResultID", rows.empty() ? "0" : "1") +
                      XmlMakeElement("LastResultID", count) + XmlMakeElement("BadMD5", "");
  for (size_t i = 0; i < rows.size(); ++i) {
    const SearchResultRow& row = rows[i];
    const std::string fields = XmlMakeElement("Size", std::to_string(row.size)) + XmlMakeElement("MD5", row.md5) +
                               XmlMakeElement("Name", row.name) + XmlMakeElement("Type", std::to_string(row.type)) +
                               XmlMakeElement("Invalid", "0") + XmlMakeElement("Path", row.path) +
                               XmlMakeElement("Time", row.time);
    inner += XmlMakeElement("Result" + std::to_string(i + 1), "\n" + fields);
  }
  return Wrap(inner);
}

std::string MakeBadMd5Text(const std::string& notMd5) {
  // An empty text would read as "no bad MD5": the element then holds a marker.
  return Wrap(XmlMakeElement("ResultNum", "0") + XmlMakeElement("FirstResultID", "0") +
              XmlMakeElement("LastResultID", "0") + XmlMakeElement("BadMD5", notMd5.empty() ? "-" : notMd5));
}

bool ReadResultHead(const std::string& text, int32_t& status) {
  const std::string open = "<" + std::string(kRoot) + ">";
  const std::string close = "</" + std::string(kRoot) + ">";
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  // The length test comes first: it keeps the subtraction for the closing tag from wrapping below
  // zero and the two tags from overlapping.
  if (end - begin < open.size() + close.size() || text.compare(begin, open.size(), open) != 0 ||
      text.compare(end - close.size(), close.size(), close) != 0) {
    return false;
  }
  const std::string inner = text.substr(begin + open.size(), end - begin - open.size() - close.size());
  // A second opening tag means more than one answer in the text.
  if (inner.find(open) != std::string::npos) return false;
  // BadMD5 is looked at before the count, because such an answer also carries a valid ResultNum of
  // 0 and would otherwise pass for a search without results.
  if (!XmlGetValue(inner, "BadMD5").empty()) {
    status = -2;
    return true;
  }
  return ReadCount(XmlGetValue(inner, "ResultNum"), status);
}
