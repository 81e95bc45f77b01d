/*
 * Converts texts between GBK and wxString by way of UTF-8.
 */
#include "ui/skin/wx_text.h"

#include "platform/text_encoding.h"

wxString ToWx(std::string_view gbk) {
  std::string utf8;
  if (platform::GbkToUtf8(gbk, utf8)) return wxString::FromUTF8(utf8.data(), utf8.size());
  // Not valid GBK: keep what is readable, mark the rest.
  wxString shown;
  // Works byte by byte, so a two-byte character becomes two marks, or one mark and an ASCII
  // character.
  for (unsigned char c : gbk) shown += c < 0x80 ? wxUniChar(c) : wxUniChar(0xFFFD);
  return shown;
}

bool FromWx(const wxString& text, std::string& gbk) {
  const wxScopedCharBuffer utf8 = text.utf8_str();
  return platform::Utf8ToGbk(std::string_view(utf8.data(), utf8.length()), gbk);
}
