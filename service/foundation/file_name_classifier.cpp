/*
 * Sorts file names by extension or an all-digit stem, and reads text files that begin with a
 * 16-byte MD5 digest of the rest. The output text is assigned only after the digest matches, so a
 * negative result leaves it unchanged.
 */
#include "service/foundation/file_name_classifier.h"

#include <cstdio>
#include <cstring>

#include "common/log.h"
#include "common/md5.h"
#include "common/text_codec.h"
#include "platform/file_system.h"

// A listed extension wins over the digit test. With "abc" unlisted, "123.abc" gives 3 and
// "12a.abc" gives 0.
int FileNameClassifier::Classify(const std::string& name) const {
  if (!enabled_) return 0;
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return 0;
  if (extensions_.count(name.substr(dot + 1))) return 2;
  for (size_t i = 0; i < dot; ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
  }
  return 3;
}

int FileNameClassifier::ReadCheckedFile(const std::string& path, const TextCodec& codec, std::string& text) {
  const uint64_t kLargest = 0xFFFF0000u;
  FILE* file = platform::OpenFile(path, "rb");
  if (!file) {
    LogErrorFormat("Error:\topen file %s\n", path.c_str());
    return -1;
  }
  const uint64_t size = platform::StatFile(path).size;
  if (size < 16 || size > kLargest) {
    std::fclose(file);
    return -1;
  }
  std::string bytes(static_cast<size_t>(size), '\0');
  const size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  if (got < 16) return -1;
  // A short read is cut to what arrived; the digest then decides whether it is whole.
  bytes.resize(got);
  return ReadCheckedText(bytes, codec, text);
}

int FileNameClassifier::ReadCheckedText(const std::string& bytes, const TextCodec& codec, std::string& text) {
  if (bytes.size() < 16) return -1;
  // The whole digest is compared, so a damaged list is never mistaken for a good one.
  MD5Digest computed;
  computed.Compute(bytes.data() + 16, bytes.size() - 16);
  if (std::memcmp(computed.bytes, bytes.data(), 16) != 0) return -2;

  std::string body = bytes.substr(16);
  // Cuts at the first zero byte, after the check because the digest covers the bytes behind it
  // too.
  body.resize(std::strlen(body.c_str()));
  text = codec.Decode(body);
  return 0;
}
