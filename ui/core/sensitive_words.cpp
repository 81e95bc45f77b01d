/*
 * Turns a digest-checked, encoded file into a word list and searches texts for those words. Only
 * the text is folded before the search, so a listed word has to be stored in lower case to match.
 */
#include "ui/core/sensitive_words.h"

#include <cstring>
#include <sstream>

#include "common/md5.h"
#include "common/text_codec.h"
#include "platform/file_system.h"

namespace {

constexpr size_t kHeadSize = 16;
constexpr size_t kCheckedBytes = 4;

bool IsAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

bool LoadForbiddenWords(const std::string& programDir, const TextCodec& codec, SensitiveWordList& list) {
  std::string bytes;
  if (!platform::ReadWholeFile(platform::JoinPath(programDir, kForbiddenWordsFile), bytes)) return false;
  // A file of exactly 16 bytes has no body and is refused; passing this also guarantees the bytes
  // compared below.
  if (bytes.size() <= kHeadSize) return false;
  const std::string body = bytes.substr(kHeadSize);
  MD5Digest digest;
  digest.Compute(body.data(), body.size());
  // The digest covers the body still encoded, so it is tested before anything is decoded or
  // appended.
  if (std::memcmp(digest.bytes, bytes.data(), kCheckedBytes) != 0) return false;
  std::istringstream words(codec.Decode(body));
  for (std::string word; words >> word;) list.words.push_back(word);
  return true;
}

bool ContainsSensitiveWord(const SensitiveWordList& list, const std::string& text) {
  std::string folded;
  folded.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 0x81 && byte <= 0xFE && i + 1 < text.size()) {
      // A double-byte character: its second byte may look like an ASCII letter but is not one.
      folded.append(text, i, 2);
      ++i;
    } else if (!IsAsciiSpace(c)) {
      folded += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
  }
  for (const auto& word : list.words) {
    // An empty word would be found in every text.
    if (!word.empty() && folded.find(word) != std::string::npos) return true;
  }
  return false;
}
