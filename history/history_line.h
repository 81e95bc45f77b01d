#pragma once
// One line of a history file: the record's fields, each followed by a comma, then CR LF.
//
//   browse:   time,number,url,valid,
//   download: time,value1,name,path,valid,value2,
//   search:   time,query,valid,
//
// A text field holding a comma, CR or LF would cut the line, so those bytes are written as
// "%2C", "%0D" and "%0A", and a "%" that would read as one of those forms (or as "%25") as "%25".
// Any other text is written as it is, so lines of texts without those bytes are byte for byte
// what they always were. (None of these bytes can be the second byte of a GBK character.)

#include <optional>
#include <string>
#include <string_view>

#include "history/api/history_records.h"

std::string EscapeHistoryField(std::string_view text);
std::string UnescapeHistoryField(std::string_view text);

// The line format of each list. Parse takes a line without its line end and gives nothing for
// a line with too few fields.
struct BrowseLine {
  using Record = BrowseRecord;
  static constexpr const char* kSuffix = "_browse_H7.vrx";
  static std::string Format(const Record& record);
  static std::optional<Record> Parse(std::string_view line);
};

struct DownloadLine {
  using Record = DownloadRecord;
  static constexpr const char* kSuffix = "_download_H7.vrx";
  static std::string Format(const Record& record);
  static std::optional<Record> Parse(std::string_view line);
};

struct QueryLine {
  using Record = QueryRecord;
  static constexpr const char* kSuffix = "_query_H7.vrx";
  static std::string Format(const Record& record);
  static std::optional<Record> Parse(std::string_view line);
};
