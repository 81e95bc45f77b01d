/*
 * Cuts a GBK text into tokens and looks each one up in a hash set of forbidden words. VisitTokens
 * does the cutting for ContainsForbiddenWord, FindForbiddenWord and Tokenize, which differ in the
 * callback that says when to stop; ContainsInSegments splits at separators first and checks each
 * piece the same way. The set belongs to the caller and grows in the WordFilter constructor, so
 * build the filters before other threads start checking.
 */
#include "service/foundation/word_filter.h"

#include <algorithm>

#include "common/process_utils.h"
#include "platform/file_system.h"
#include "service/foundation/file_name_classifier.h"

namespace {

const char kAsciiSeparators[] = {'.', ',', ':', ';', '?', '!', '\'', '"', '(', ')', '\n', '/'};

// The two-byte GBK separators: 。，、；：？！“”‘’╗╚┐└（）…—《》〈〉
const unsigned char kGbkSeparators[][2] = {
    {0xA1, 0xA3}, {0xA3, 0xAC}, {0xA1, 0xA2}, {0xA3, 0xBB}, {0xA3, 0xBA}, {0xA3, 0xBF}, {0xA3, 0xA1}, {0xA1, 0xB0},
    {0xA1, 0xB1}, {0xA1, 0xAE}, {0xA1, 0xAF}, {0xA8, 0x5B}, {0xA8, 0x5E}, {0xA9, 0xB4}, {0xA9, 0xB8}, {0xA3, 0xA8},
    {0xA3, 0xA9}, {0xA1, 0xAD}, {0xA1, 0xAA}, {0xA1, 0xB6}, {0xA1, 0xB7}, {0xA1, 0xB4}, {0xA1, 0xB5},
};

bool IsAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Width of the character at pos: 2 for a GBK lead byte (1 when the text ends there), else 1.
size_t CharWidth(const std::string& text, size_t pos) {
  // pos must lie inside the text. The cap keeps pos + width from passing the end, so the loops
  // that step by it stop exactly at the size.
  return static_cast<unsigned char>(text[pos]) >= 0x80 ? std::min<size_t>(2, text.size() - pos) : 1;
}

// Calls visit with every token of text in look-up order until it returns true; text is
// lower-cased in place where a run of letters becomes a token. True when visit stopped it.
template <typename Visit>
bool VisitTokens(std::string& text, Visit visit) {
  // For "Abc1x" the units start at 0, 3 and 4: "abc" is visited first, then the windows "abc1",
  // "1x" and "abc1x".
  const size_t length = text.size();
  std::vector<size_t> offsets;
  size_t p = 0;
  while (p < length) {
    offsets.push_back(p);
    const unsigned char c = static_cast<unsigned char>(text[p]);
    if (c >= 0x80) {
      size_t width = CharWidth(text, p);
      if (visit(std::string_view(text).substr(p, width))) return true;
      p += width;
    } else if (IsAsciiLetter(c)) {
      size_t end = p;
      while (end < length && IsAsciiLetter(static_cast<unsigned char>(text[end]))) ++end;
      // A lone letter is neither visited nor lower-cased, but its offset is already recorded, so
      // it still takes part in the windows.
      if (end - p >= 2) {
        ToLowerAscii(text, p, end - p);
        if (visit(std::string_view(text).substr(p, end - p))) return true;
      }
      p = end;
    } else {
      ++p;
    }
  }
  const size_t units = offsets.size();
  const size_t widest = std::min<size_t>(units, 9);
  // The closing offset lets offsets[i + d] give the end of a window that reaches the last unit.
  offsets.push_back(length);
  for (size_t d = 2; d <= widest; ++d) {
    for (size_t i = 0; i + d <= units; ++i) {
      if (visit(std::string_view(text).substr(offsets[i], offsets[i + d] - offsets[i]))) return true;
    }
  }
  return false;
}

}  // namespace

uint32_t HashText(std::string_view text) {
  uint32_t h = 0xDEADBEEF;
  const size_t n = text.size();
  if (n == 0) return h;
  // The step bounds the cost for long texts: 40 bytes give step 3 and 13 samples. Texts that
  // differ only in skipped bytes share a hash and are told apart by the set's equality test.
  const size_t step = n / 16 + 1;
  for (size_t p = 0; p + step <= n; p += step) {
    // The signed cast fixes the result whatever the sign of plain char: a byte 0xFF takes 1 off
    // the sum.
    h += static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(text[p])));
  }
  return h;
}

bool LoadFilterFile(const std::string& name, const TextCodec& codec, ForbiddenWordSet& words) {
  std::string text;
  if (FileNameClassifier::ReadCheckedFile(platform::JoinPath(GetProgramDir(), name), codec, text) < 0) return false;
  AddForbiddenWords(text, words);
  return true;
}

// "ab\n\ncd" adds only "ab": the empty line is skipped and "cd" has no line feed. Words already in
// the set stay, which lets several lists merge.
void AddForbiddenWords(const std::string& text, ForbiddenWordSet& words) {
  size_t start = 0;
  for (size_t lf = text.find('\n'); lf != std::string::npos; lf = text.find('\n', start)) {
    if (lf > start) words.insert(text.substr(start, lf - start));
    start = lf + 1;
  }
}

// pos must be the start of a character, since a GBK second byte can have the value of an ASCII
// one; SplitAtSeparators ensures this by stepping with CharWidth.
bool IsSeparator(const std::string& text, size_t pos) {
  if (pos >= text.size()) return false;
  const char c = text[pos];
  if (std::find(std::begin(kAsciiSeparators), std::end(kAsciiSeparators), c) != std::end(kAsciiSeparators)) {
    return true;
  }
  if (pos + 1 >= text.size()) return false;
  const unsigned char a = static_cast<unsigned char>(text[pos]);
  const unsigned char b = static_cast<unsigned char>(text[pos + 1]);
  for (const auto& pair : kGbkSeparators) {
    if (pair[0] == a && pair[1] == b) return true;
  }
  return false;
}

void ToLowerAscii(std::string& text, size_t start, size_t count) {
  // Comparing i - start with count, not i with start + count, avoids overflow for a huge count.
  for (size_t i = start; i < text.size() && i - start < count; ++i) {
    if (text[i] >= 'A' && text[i] <= 'Z') text[i] = static_cast<char>(text[i] + 32);
  }
}

bool EndsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// "a,bc.d" gives "bc" and "d": the single byte before the comma is dropped, while a single byte at
// the end is kept.
std::vector<std::string> SplitAtSeparators(const std::string& text) {
  std::vector<std::string> segments;
  size_t start = 0;
  size_t p = 0;
  while (p < text.size()) {
    const size_t width = CharWidth(text, p);
    if (IsSeparator(text, p)) {
      if (p - start > 1) segments.push_back(text.substr(start, p - start));
      start = p + width;
    }
    p += width;
  }
  if (text.size() > start) segments.push_back(text.substr(start));
  return segments;
}

const char* WordFilter::ListFileOf(int kind) {
  switch (kind) {
    case 0:
      return "data\\forbidden.en";
    case 1:
      return "data\\msgfilt.en";
    default:
      return nullptr;
  }
}

// A kind without a list file loads nothing and leaves Loaded() false, yet the filter still checks
// against whatever the shared set holds.
WordFilter::WordFilter(int kind, ForbiddenWordSet& words, const TextCodec& codec) : kind_(kind), words_(words) {
  if (const char* file = ListFileOf(kind)) loaded_ = LoadFilterFile(file, codec, words);
}

bool WordFilter::ContainsForbiddenWord(const std::string& text) const {
  // VisitTokens lower-cases in place, so it works on a copy and the caller's text keeps its
  // capitals.
  std::string copy = text;
  return VisitTokens(copy, [this](std::string_view token) { return words_.find(token) != words_.end(); });
}

bool WordFilter::FindForbiddenWord(const std::string& text, std::string& word) const {
  std::string copy = text;
  return VisitTokens(copy, [this, &word](std::string_view token) {
    if (words_.find(token) == words_.end()) return false;
    // The token is a view into the local copy and must be copied out before the return; word stays
    // unchanged when nothing is found.
    word.assign(token);
    return true;
  });
}

// A word that spans a separator is not found here, whereas ContainsForbiddenWord on the whole text
// has windows that cross separators.
bool WordFilter::ContainsInSegments(const std::string& text) const {
  for (const auto& segment : SplitAtSeparators(text)) {
    if (ContainsForbiddenWord(segment)) return true;
  }
  return false;
}

bool WordFilter::HasHiddenSuffix(const std::string& name) const {
  for (const auto& suffix : hiddenSuffixes_) {
    if (EndsWith(name, suffix)) return true;
  }
  return false;
}

std::vector<std::string> WordFilter::Tokenize(std::string text) {
  std::vector<std::string> tokens;
  VisitTokens(text, [&tokens](std::string_view token) {
    tokens.emplace_back(token);
    return false;
  });
  return tokens;
}
