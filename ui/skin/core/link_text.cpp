/*
 * Parses link placeholders into display pieces and clickable runs, and offers the searches that
 * work on such texts. RenderLinkText cuts the text at the placeholders, takes each one apart with
 * Between and ReadCode, and lets AddLinkRun decide whether it becomes a link. Its runs start with
 * empty rectangles, and HitTestLink finds nothing until these are filled in. The functions keep no
 * state between calls.
 */
#include "ui/skin/core/link_text.h"

#include <cctype>
#include <cstdlib>
#include <cwctype>
#include <map>

namespace {

// What stands between the first two `sign` characters at or after `from`; sets `after` to the
// position behind the second. Empty with `after` npos when there are not two.
std::string Between(const std::string& text, char sign, size_t from, size_t& after) {
  // A start of npos is passed on as a failure, so a placeholder without two "$" also yields no
  // code.
  const size_t first = from == std::string::npos ? std::string::npos : text.find(sign, from);
  const size_t second = first == std::string::npos ? std::string::npos : text.find(sign, first + 1);
  if (second == std::string::npos) {
    after = std::string::npos;
    return {};
  }
  after = second + 1;
  return text.substr(first + 1, second - first - 1);
}

// A decimal number as the C library reads it: leading blanks and a sign, digits up to the first
// other character, 0 without digits; values beyond the range saturate.
int ReadCode(const std::string& text) {
  // The wider type leaves room to clamp: "3000000000" fits a long long and comes out as
  // 2147483647.
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (value > 0x7FFFFFFF) return 0x7FFFFFFF;
  if (value < -0x7FFFFFFF - 1) return -0x7FFFFFFF - 1;
  return static_cast<int>(value);
}

// Characters from 0x80 up never count as part of a word, so a link that touches Chinese text still
// stands as a whole word.
bool IsWordCharacter(wchar_t c) { return c == L'_' || (c < 0x80 && std::iswalnum(static_cast<wint_t>(c))); }

void AppendPlain(std::vector<LinkTextPiece>& pieces, const std::string& text) {
  if (text.empty()) return;
  // Neighbouring plain texts merge into one piece, so two plain pieces never follow each other.
  if (!pieces.empty() && !pieces.back().link)
    pieces.back().text += text;
  else
    pieces.push_back({text, false});
}

}  // namespace

bool AddLinkRun(std::vector<LinkRun>& runs, const std::string& text, PixelRect rect, int code) {
  if (text.empty() || code == 0) return false;
  runs.push_back({rect, text, code});
  return true;
}

RenderedLinkText RenderLinkText(const std::string& text) {
  RenderedLinkText out;
  // Each distinct placeholder is handled once; later occurrences show the same.
  std::map<std::string, std::string> links;  // placeholder -> link text ("" when it shows plain)
  std::map<std::string, std::string> plain;  // placeholder -> its text after the removal
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t open = text.find("<%", pos);
    const size_t close = open == std::string::npos ? std::string::npos : text.find("%>", open + 2);
    if (close == std::string::npos) {
      AppendPlain(out.pieces, text.substr(pos));
      break;
    }
    AppendPlain(out.pieces, text.substr(pos, open - pos));
    const std::string placeholder = text.substr(open, close + 2 - open);
    pos = close + 2;
    // Presence in the map marks a placeholder as handled; an empty link text cannot serve for
    // that, since it means "shows plain".
    if (!links.count(placeholder)) {
      std::string rest;
      for (char c : placeholder) {
        // For "<%$Join$#12#%>" this leaves "$Join$#12#", from which come the link text "Join" and
        // the code 12. The three signs are dropped wherever they stand, inside the link text too.
        if (c != '<' && c != '%' && c != '>') rest += c;
      }
      size_t afterDollars = 0;
      size_t afterHashes = 0;
      const std::string link = Between(rest, '$', 0, afterDollars);
      // The search starts behind the second "$", so a "#" within the link text is not taken for
      // the start of the code.
      const int code = ReadCode(Between(rest, '#', afterDollars, afterHashes));
      links[placeholder] = AddLinkRun(out.runs, link, {}, code) ? link : std::string();
      plain[placeholder] = rest;
    }
    if (links[placeholder].empty()) {
      AppendPlain(out.pieces, plain[placeholder]);
    } else {
      AppendPlain(out.pieces, " ");
      out.pieces.push_back({links[placeholder], true});
    }
  }
  return out;
}

int HitTestLink(const std::vector<LinkRun>& runs, PixelPoint point) {
  for (size_t i = 0; i < runs.size(); ++i) {
    if (runs[i].rect.IsEmpty()) return -1;
    if (runs[i].rect.Contains(point)) return static_cast<int>(i);
  }
  return -1;
}

std::string GetLinkToken(const std::string& text, int n) {
  if (n < 0) return {};
  size_t pos = 0;
  for (int k = 0;; ++k) {
    const size_t first = text.find('$', pos);
    const size_t second = first == std::string::npos ? std::string::npos : text.find('$', first + 1);
    if (second == std::string::npos) return {};
    if (k == n) return text.substr(first, second - first + 1);
    // Pairs do not share a sign: in "$a$b$c$" token 0 is "$a$" and token 1 is "$c$".
    pos = second + 1;
  }
}

std::string ReplaceLinkToken(const std::string& text, int n, const std::string& link) {
  const std::string token = GetLinkToken(text, n);
  if (token.empty()) return text;
  const std::string replacement = "$" + link + "$";
  std::string out;
  size_t pos = 0;
  // The search goes on behind the old token in the source text, so a new link that contains the
  // token is not replaced again.
  for (size_t found; (found = text.find(token, pos)) != std::string::npos; pos = found + token.size()) {
    out += text.substr(pos, found - pos) + replacement;
  }
  return out + text.substr(pos);
}

size_t FindWholeWord(std::wstring_view text, std::wstring_view word, size_t from) {
  if (word.empty()) return std::wstring_view::npos;
  // A rejected match moves the search on by one character, not by the word's length, because
  // matches may overlap: "a a" in "xa a a" fails at 1 and is found at 3.
  for (size_t at = text.find(word, from); at != std::wstring_view::npos; at = text.find(word, at + 1)) {
    const bool startsWord = at == 0 || !IsWordCharacter(text[at - 1]);
    const size_t end = at + word.size();
    const bool endsWord = end >= text.size() || !IsWordCharacter(text[end]);
    if (startsWord && endsWord) return at;
  }
  return std::wstring_view::npos;
}

size_t AppendTrimCount(size_t length) { return length > kAppendTrimAbove ? kAppendTrimCount : 0; }

namespace {

// Whether a line may break before or after the character: white space, and the CJK scripts, whose
// characters each stand as a word.
bool BreaksLine(wchar_t c) {
  return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == kLineBreakChance || c == 0x3000 ||
         (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

}  // namespace

std::wstring BreakLongRuns(std::wstring_view text) {
  std::wstring out;
  size_t runStart = 0;
  const auto copyRun = [&](size_t end) {
    const std::wstring_view run = text.substr(runStart, end - runStart);
    // A run of exactly kLongRun characters is still copied as it is.
    if (run.size() <= kLongRun) {
      out.append(run);
      return;
    }
    // A run of 300 characters becomes nine pieces of 32 and one of 12, with nine break chances
    // between them and none at the end.
    for (size_t at = 0; at < run.size(); at += kBreakEvery) {
      if (at > 0) out.push_back(kLineBreakChance);
      out.append(run.substr(at, kBreakEvery));
    }
  };
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // The break chance itself ends a run, so a text that has been through here once comes out
    // unchanged the second time.
    if (!BreaksLine(text[i])) continue;
    copyRun(i);
    out.push_back(text[i]);
    runStart = i + 1;
  }
  // The last run has no breaking character behind it to trigger the copy.
  copyRun(text.size());
  return out;
}
