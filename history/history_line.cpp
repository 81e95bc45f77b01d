/*
 * Turns history records into comma-separated text lines and back. Format joins the fields in file
 * order and escapes the texts, so Parse can cut at plain commas with a FieldCursor and unescape
 * each text after the cut. EscapeAt serves both directions, so the writer protects just those "%"
 * forms that the reader would decode. The index and written members are not stored; whoever loads
 * a line has to set them.
 */
#include "history/history_line.h"

#include <cstdint>

#include "common/text_numbers.h"

namespace {

// The escaped forms, without their "%".
constexpr std::string_view kEscapes[] = {"2C", "0D", "0A", "25"};
// Pairs with kEscapes by position, so both arrays must keep the same order and length. No entry
// may be 0, which EscapeAt gives for "no escape".
constexpr char kEscaped[] = {',', '\r', '\n', '%'};

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The byte that the escape at text[at] (a "%") stands for, or 0 when there is none.
char EscapeAt(std::string_view text, size_t at) {
  // An escape needs three bytes: in "100%" the "%" is at 3, 3 + 3 exceeds the size 4, and it
  // counts as plain text.
  if (at + 3 > text.size()) return 0;
  const char form[2] = {UpperAscii(text[at + 1]), UpperAscii(text[at + 2])};
  for (size_t i = 0; i < std::size(kEscapes); ++i) {
    if (kEscapes[i][0] == form[0] && kEscapes[i][1] == form[1]) return kEscaped[i];
  }
  return 0;
}

std::string Number(int32_t value) { return IntToString(value) + ","; }
std::string Text(const std::string& value) { return EscapeHistoryField(value) + ","; }
std::string Valid(bool valid) { return valid ? "1," : "0,"; }

// Walks the comma-ended fields of a line.
class FieldCursor {
 public:
  // Keeps a view only, so the line's bytes must outlive the cursor and the fields it gives.
  explicit FieldCursor(std::string_view line) : line_(line) {}
  // The next field up to its comma; false when no comma is left.
  bool Next(std::string_view& field) {
    const size_t comma = line_.find(',', pos_);
    if (comma == std::string_view::npos) return false;
    field = line_.substr(pos_, comma - pos_);
    pos_ = comma + 1;
    return true;
  }
  // The next field up to its comma or the end of the line.
  std::string_view Last() const {
    // After "5,0,a,b,1," pos_ equals the size of the line, and substr gives an empty field there.
    const size_t comma = line_.find(',', pos_);
    return line_.substr(pos_, comma == std::string_view::npos ? std::string_view::npos : comma - pos_);
  }

 private:
  std::string_view line_;
  size_t pos_ = 0;
};

int32_t ToNumber(std::string_view field) { return StringToUInt(std::string(field)); }
// Only the number 1 means valid; any other number loads as a deleted record.
bool ToValid(std::string_view field) { return StringToUInt(std::string(field)) == 1; }

}  // namespace

std::string EscapeHistoryField(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ',') {
      out += "%2C";
    } else if (c == '\r') {
      out += "%0D";
    } else if (c == '\n') {
      out += "%0A";
    } else if (c == '%' && EscapeAt(text, i) != 0) {
      // "50%2c" is written as "50%252c"; without this the reader would turn its "%2c" into a
      // comma.
      out += "%25";
    } else {
      out += c;
    }
  }
  return out;
}

std::string UnescapeHistoryField(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i] == '%' ? EscapeAt(text, i) : 0;
    if (c != 0) {
      out += c;
      // Steps over the two form characters, so a decoded "%" is not joined with the text after it:
      // "%252c" gives "%2c", not a comma.
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string BrowseLine::Format(const Record& r) {
  return Number(r.time) + Number(r.number) + Text(r.url) + Valid(r.valid) + "\r\n";
}

std::optional<BrowseRecord> BrowseLine::Parse(std::string_view line) {
  FieldCursor cursor(line);
  std::string_view time, number, url, valid;
  // The calls run from left to right and stop at the first missing comma, so their order must
  // match Format.
  if (!cursor.Next(time) || !cursor.Next(number) || !cursor.Next(url) || !cursor.Next(valid)) return std::nullopt;
  BrowseRecord r;
  r.time = ToNumber(time);
  r.number = ToNumber(number);
  r.url = UnescapeHistoryField(url);
  r.valid = ToValid(valid);
  return r;
}

std::string DownloadLine::Format(const Record& r) {
  return Number(r.time) + Number(r.value1) + Text(r.name) + Text(r.path) + Valid(r.valid) + Number(r.value2) + "\r\n";
}

// A line that ends after the validity field loads with value2 0.
std::optional<DownloadRecord> DownloadLine::Parse(std::string_view line) {
  FieldCursor cursor(line);
  std::string_view time, value1, name, path, valid;
  if (!cursor.Next(time) || !cursor.Next(value1) || !cursor.Next(name) || !cursor.Next(path) || !cursor.Next(valid)) {
    return std::nullopt;
  }
  DownloadRecord r;
  r.time = ToNumber(time);
  r.value1 = ToNumber(value1);
  r.name = UnescapeHistoryField(name);
  r.path = UnescapeHistoryField(path);
  r.valid = ToValid(valid);
  r.value2 = ToNumber(cursor.Last());
  return r;
}

std::string QueryLine::Format(const Record& r) { return Number(r.time) + Text(r.query) + Valid(r.valid) + "\r\n"; }

std::optional<QueryRecord> QueryLine::Parse(std::string_view line) {
  FieldCursor cursor(line);
  std::string_view time, query, valid;
  if (!cursor.Next(time) || !cursor.Next(query) || !cursor.Next(valid)) return std::nullopt;
  QueryRecord r;
  r.time = ToNumber(time);
  r.query = UnescapeHistoryField(query);
  r.valid = ToValid(valid);
  return r;
}
