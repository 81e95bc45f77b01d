#pragma once
// The words a search may not contain: loaded once at start-up from "data\forbidden.en" (a
// 16-byte head whose first 4 bytes are those of the MD5 of the body, then the body in the text
// codec's form: a white-space separated word list) and only read afterwards.

#include <string>
#include <vector>

#include "common/text_codec.h"

inline constexpr const char kForbiddenWordsFile[] = "data\\forbidden.en";

struct SensitiveWordList {
  std::vector<std::string> words;
};

// Appends the words of "data\forbidden.en" under programDir, read with codec, to list. False, adding nothing,
// when the file cannot be read, holds no more than its head, or fails the digest test.
bool LoadForbiddenWords(const std::string& programDir, const TextCodec& codec, SensitiveWordList& list);

// True when a listed word occurs in the text with its ASCII letters lower-cased and its ASCII
// white space removed (so "B A D" finds "bad"). Double-byte characters are compared as they are.
bool ContainsSensitiveWord(const SensitiveWordList& list, const std::string& text);
