/*
 * Builds HTML pages by copying templates and replacing the markers found in them. RenderPage walks
 * the page template line by line and calls RenderRecord for the candidates shown, taken in the
 * order given, so sorting is up to the caller. The search links are cut out of the description
 * text, so its wording here must agree with the code that composes it. The page is gathered in
 * memory and written in one go at the end.
 */
#include "history/recommend_page.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <utility>

#include "common/gbk_text.h"
#include "common/html_text.h"
#include "common/url_text.h"
#include "common/text_numbers.h"
#include "history/text_lines.h"
#include "platform/file_system.h"

namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr size_t kRecordsShown = 5;
constexpr size_t kRecordTemplateLimit = 2048;
constexpr size_t kPageLineLimit = 1023;  // a longer template line ends the page
constexpr size_t kEncodeLimit = 128;
constexpr char kMarker[] = "<!--";

void ReportOpenFailure(const std::string& path) { std::fprintf(stderr, "Error:\topen file %s\n", path.c_str()); }

bool TakeMarker(const std::string& text, size_t at, std::string_view marker) {
  // A text too short for the marker compares unequal. at must not lie beyond the end of text,
  // which holds for positions that find returned.
  return text.compare(at, marker.size(), marker) == 0;
}

// The record template: at most 2,048 bytes, cut just after the last ">" (kept whole without one).
std::string LoadTemplateLines(const std::string& path) {
  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes)) {
    ReportOpenFailure(path);
    return {};
  }
  if (bytes.size() > kRecordTemplateLimit) bytes.resize(kRecordTemplateLimit);
  const size_t close = bytes.rfind('>');
  if (close != std::string::npos) bytes.resize(close + 1);
  return bytes;
}

// The two search links for the interest words of a description.
std::string ReSearchLinks(const RecommendRecord& record, const SearchEndpoints& endpoints) {
  const std::string& lead = GBK("您对\"");
  const std::string& tail = GBK("\"感兴趣");
  // Only a description that opens with the interest wording gets links; the length test keeps the
  // subtraction below from wrapping.
  if (record.description.compare(0, lead.size(), lead) != 0 || record.description.size() < lead.size() + tail.size()) {
    return {};
  }
  const std::string words = PercentEncode(
      std::string_view(record.description).substr(lead.size(), record.description.size() - lead.size() - tail.size()));
  // The address has "&" between its parameters and is escaped as an attribute value; text goes in
  // as it stands, so it must be fixed wording.
  auto link = [&](const std::string& address, const std::string& text) {
    return "&nbsp&nbsp<a href=\"" + HtmlEscape(address) + "\"><font color=#ff0000>" + text + "</font></a>" + kLineEnd;
  };
  return link(endpoints.web + "/cgi-bin/ov?word=" + words + "&cdtype=GB", GBK("Orvik搜索")) +
         link(endpoints.file + "/cgi-bin/search?word=" + words + "&FType=255", GBK("Orvik文件"));
}

}  // namespace

std::string PercentEncode(std::string_view text) {
  std::string out;
  // The limit counts input bytes. With three characters for each, and one byte more when a pair
  // starts at the last place, the result has at most 387.
  for (size_t i = 0; i < text.size() && i < kEncodeLimit; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // The second byte of a double-byte character may be an ASCII letter, so it is encoded together
    // with the first: B0 41 gives %B0%41, not %B0A.
    if (c >= 0x80) {
      AppendPercentByte(out, c);
      if (i + 1 < text.size()) AppendPercentByte(out, static_cast<unsigned char>(text[++i]));
    } else if (IsAsciiAlnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      AppendPercentByte(out, c);
    }
  }
  return out;
}

std::string FormatRecordSize(int32_t size) {
  // Read as unsigned, so a negative size counts from the top: -1 gives 4095M. The divisions round
  // down: 1536 gives 1K.
  const uint32_t bytes = static_cast<uint32_t>(size);
  if (bytes >= 1048576u) return std::to_string(bytes / 1048576u) + "M";
  if (bytes >= 1024u) return std::to_string(bytes / 1024u) + "K";
  return std::to_string(bytes);
}

std::string RenderRecord(const RecommendRecord& record, const std::string& recordTemplate, int number,
                         const SearchEndpoints& endpoints) {
  // The values are made ready before the template is scanned. The search links are HTML themselves
  // and so go in without another escaping.
  const std::pair<std::string_view, std::string> fills[] = {
      {"<!--filename-->", HtmlEscape(record.fileName)},
      {"<!--seedpath-->", HtmlEscape(record.seedPath)},
      {"<!--filesize-->", FormatRecordSize(record.size)},
      {"<!--value-->", IntToString(record.value)},
      {"<!--description-->", HtmlEscape(record.description)},
      {"<!--bgcolor-->", number % 2 == 0 ? "#ffffff" : "#f5f5f5"},
      {"<!--re_search-->", ReSearchLinks(record, endpoints)},
  };
  std::string out;
  size_t pos = 0;
  for (size_t at; (at = recordTemplate.find(kMarker, pos)) != std::string::npos;) {
    out.append(recordTemplate, pos, at - pos);
    const auto* fill = std::find_if(std::begin(fills), std::end(fills),
                                    [&](const auto& f) { return TakeMarker(recordTemplate, at, f.first); });
    if (fill == std::end(fills)) return out;  // an unknown marker ends the record
    out += fill->second;
    pos = at + fill->first.size();
  }
  return out + recordTemplate.substr(pos) + kLineEnd;
}

void RenderPage(const std::string& pageTemplatePath, const std::string& recordTemplatePath,
                const std::vector<RecommendRecord>& records, int32_t uid, const std::string& outputPath,
                const SearchEndpoints& endpoints) {
  std::string page;
  if (!platform::ReadWholeFile(pageTemplatePath, page)) {
    ReportOpenFailure(pageTemplatePath);
    // Returning before the write leaves an earlier output file as it was.
    return;
  }
  const std::string recordTemplate = LoadTemplateLines(recordTemplatePath);
  const std::string_view recordList = "<!--recordList-->";
  const std::string_view vornId = "<!--vornid-->";
  std::string out;
  ForEachLine(page, [&](std::string_view lineView) {
    // Stopping here still writes the lines gathered so far.
    if (lineView.size() > kPageLineLimit) return false;  // a line that does not fit ends the page
    const std::string line(lineView);
    size_t pos = 0;
    for (size_t at; (at = line.find(kMarker, pos)) != std::string::npos;) {
      out.append(line, pos, at - pos);
      if (TakeMarker(line, at, recordList)) {
        for (size_t i = 0; i < records.size() && i < kRecordsShown; ++i) {
          out += RenderRecord(records[i], recordTemplate, static_cast<int>(i), endpoints);
        }
        pos = at + recordList.size();
      } else if (TakeMarker(line, at, vornId)) {
        out += IntToString(uid);
        pos = at + vornId.size();
      } else {
        // Leaving pos on the marker makes the append below copy it too; later markers in this line
        // are not filled.
        pos = at;  // any other marker: the rest of the line is copied as it stands
        break;
      }
    }
    out += line.substr(pos) + kLineEnd;
    return true;
  });
  if (!platform::WriteFileAtomic(outputPath, out)) ReportOpenFailure(outputPath);
}
