#pragma once
// Forbidden-word filters. Two protected word lists ("data\forbidden.en" for file names,
// "data\msgfilt.en" for chat texts) are merged into one word set at start-up, which the owner
// (the service) keeps and hands to both filters. A
// text is cut into units (a GBK character, a run of ASCII letters, any other byte); every
// GBK character, every run of two or more letters (lower-cased) and every window of 2 to 9
// units is looked up in the set, so a word is found inside a longer text without separators.
//
// The word set is filled while the filters are made and only read afterwards; each check keeps its
// tokens to itself, so checks may run on several threads at once.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "common/text_codec.h"

// Samples at most 16 bytes (as signed values) onto 0xDEADBEEF.
uint32_t HashText(std::string_view text);

struct HashTextHasher {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return HashText(text); }
};
// A class of its own, so that owners can declare it without this header.
class ForbiddenWordSet : public std::unordered_set<std::string, HashTextHasher, std::equal_to<>> {};

// Reads the protected list file (relative to the program folder, its text read with codec) and
// adds each line that ends with a line feed to words. False when the file is missing, short or
// damaged.
bool LoadFilterFile(const std::string& name, const TextCodec& codec, ForbiddenWordSet& words);
// Adds each line of a list's text that ends with a line feed to words.
void AddForbiddenWords(const std::string& text, ForbiddenWordSet& words);

// One of the 12 ASCII separators at pos, or one of the 23 two-byte GBK separators at pos.
bool IsSeparator(const std::string& text, size_t pos);
// Lower-cases the ASCII capitals among count bytes from start (stopping at the end).
void ToLowerAscii(std::string& text, size_t start, size_t count);
bool EndsWith(const std::string& text, const std::string& suffix);
// The runs between separators: a run before a separator counts when it has two or more bytes,
// the run after the last separator when it has at least one.
std::vector<std::string> SplitAtSeparators(const std::string& text);

class WordFilter {
 public:
  // Kind 0 loads "data\forbidden.en", kind 1 "data\msgfilt.en" (read with codec) into words, the
  // set it checks against; the owner hands every filter the same set and keeps it beyond them.
  WordFilter(int kind, ForbiddenWordSet& words, const TextCodec& codec);
  virtual ~WordFilter() = default;

  static const char* ListFileOf(int kind);

  bool ContainsForbiddenWord(const std::string& text) const;
  // As ContainsForbiddenWord, and copies the first forbidden token found into word.
  bool FindForbiddenWord(const std::string& text, std::string& word) const;
  // Checks each run between separators on its own (chat texts).
  bool ContainsInSegments(const std::string& text) const;
  // The names peers never see: the block-store files ".blk" and ".map".
  bool HasHiddenSuffix(const std::string& name) const;
  const std::vector<std::string>& HiddenSuffixes() const { return hiddenSuffixes_; }

  // The tokens of a text in look-up order: single units in text order, then the windows of 2
  // units, of 3 units and so on, each by start position.
  static std::vector<std::string> Tokenize(std::string text);

  int Kind() const { return kind_; }
  // Whether its list file was read.
  bool Loaded() const { return loaded_; }

 private:
  int kind_;
  const ForbiddenWordSet& words_;
  const std::vector<std::string> hiddenSuffixes_{".blk", ".map"};
  bool loaded_ = false;
};
