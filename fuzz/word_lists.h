#pragma once
// The word-list files ("data\forbidden.en", "data\msgfilt.en"): the checked file read, its words
// added to the word set, and texts checked against them. The input is taken three ways: as a
// whole file, as the body of a file with a matching digest, and as the words of a well-formed
// file. For the fuzz target and the test that replays its seeds.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "common/keys.h"
#include "common/md5.h"
#include "common/text_codec.h"
#include "fuzz/fuzz_check.h"
#include "service/foundation/file_name_classifier.h"
#include "service/foundation/word_filter.h"

// A list file holding body: its digest, then the body.
inline std::string SealedWordList(const std::string& body) {
  MD5Digest digest;
  digest.Compute(body.data(), body.size());
  return std::string(reinterpret_cast<const char*>(digest.bytes), sizeof digest.bytes) + body;
}

// How many of the three files read; each read file's words fill the word set, and the input is
// checked against them as a file name and as a chat text.
inline size_t FeedWordLists(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string words = input.substr(0, input.find('\0'));
  size_t read = 0;
  const TextCodec codec(DefaultKeys().codecKey);
  for (const std::string& file : {input, SealedWordList(input), SealedWordList(codec.Encode(input))}) {
    std::string text;
    if (FileNameClassifier::ReadCheckedText(file, codec, text) != 0) continue;
    ++read;
    ForbiddenWordSet listed;
    AddForbiddenWords(text, listed);
    FuzzCheck(listed.size() <= text.size() / 2 + 1, "every word takes a line");
    const WordFilter filter(-1, listed, codec);  // no list file of its own: the words above
    std::string found;
    if (filter.FindForbiddenWord(input, found)) {
      FuzzCheck(listed.count(found) == 1, "the word found is a listed word");
    }
    FuzzCheck(filter.ContainsForbiddenWord(input) == !found.empty(), "finding and containing agree");
    filter.ContainsInSegments(input);
    filter.HasHiddenSuffix(input);
  }
  // The words of the well-formed file are the input up to its first zero byte.
  std::string decoded;
  FuzzCheck(
      FileNameClassifier::ReadCheckedText(SealedWordList(codec.Encode(input)), codec, decoded) == 0 && decoded == words,
      "a sealed list reads back as written");
  return read;
}
