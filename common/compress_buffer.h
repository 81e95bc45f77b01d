#pragma once
// zlib compression of whole buffers.

#include <cstddef>
#include <optional>
#include <string>

// zlib compress at the default level; nullopt (with "compress error " on stdout) on failure.
std::optional<std::string> CompressBuffer(const void* data, size_t length);
// zlib uncompress into at most 15 times the compressed length; nullopt (with
// "uncompress error " on stdout) on failure, including data that expands further.
std::optional<std::string> UncompressBuffer(const void* data, size_t length);
