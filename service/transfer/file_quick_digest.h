#pragma once
// The file identity used in searches, listings, seeds and downloads: the MD5 of a 4,100-byte
// sample. A file over 4,100 bytes gives its first 2,048 bytes, its last 2,048 bytes and its size
// as a 32-bit little-endian number; a smaller file gives itself followed by zeros.

#include <optional>
#include <string>

#include "common/md5.h"

constexpr size_t kQuickDigestSample = 4100;

// The digest of the sample of a file. sampled chooses the form: nullopt takes the first form
// for files over 4,100 bytes (as FileQuickDigest does); true or false forces it. Files of 4 GiB
// or more put the low 32 bits of their size in the size word. False when the file cannot be
// opened for reading.
bool ComputeQuickDigest(const std::string& path, std::optional<bool> sampled, MD5Digest& digest);

// 32 lower-case hexadecimal digits; the empty text when the file cannot be read.
std::string FileQuickDigest(const std::string& path);

// The text in lower case when it is a digest (32 hexadecimal digits, not all of them zeros, which
// stand for an unknown digest); "" otherwise.
std::string QuickDigestText(const std::string& text);
