#pragma once
// Writes word lists in the protected form the filters read: the MD5 of the body, then the
// body, which is the encoded list text (one word per line, each ended by a line feed).

#include <fstream>
#include <string>
#include <vector>

#include "common/md5.h"
#include "common/text_codec.h"
#include "tests/support/default_keys.h"

namespace testsupport {

inline std::string ProtectedListBytes(const std::vector<std::string>& words) {
  std::string text;
  for (const auto& w : words) text += w + "\n";
  const std::string body = testsupport::DefaultCodec().Encode(text);
  MD5Digest digest;
  digest.Compute(body.data(), body.size());
  return std::string(reinterpret_cast<const char*>(digest.bytes), 16) + body;
}

inline void WriteProtectedList(const std::string& path, const std::vector<std::string>& words) {
  std::ofstream(path, std::ios::binary) << ProtectedListBytes(words);
}

}  // namespace testsupport
