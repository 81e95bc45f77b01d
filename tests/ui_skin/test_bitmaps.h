#pragma once
// Small Windows bitmap files written by the tests, pixel by pixel.

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace skintest {

// A 24-bit bottom-up bitmap; colour(x, y) gives 0xRRGGBB.
inline void WriteBmp(const std::string& path, int width, int height, const std::function<uint32_t(int, int)>& colour) {
  const uint32_t row = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
  const uint32_t size = 54 + row * height;
  std::vector<uint8_t> b;
  auto put = [&b](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  b.push_back('B');
  b.push_back('M');
  put(size, 4), put(0, 4), put(54, 4), put(40, 4), put(width, 4), put(height, 4), put(1, 2), put(24, 2);
  put(0, 4), put(row * height, 4), put(2835, 4), put(2835, 4), put(0, 4), put(0, 4);
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t c = colour(x, y);
      b.push_back(c & 0xFF), b.push_back((c >> 8) & 0xFF), b.push_back((c >> 16) & 0xFF);
    }
    for (uint32_t pad = width * 3; pad < row; ++pad) b.push_back(0);
  }
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Width and height from a bitmap file's header; 0, 0 when it is not one.
inline std::pair<int, int> BmpSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char h[26] = {};
  if (!in.read(reinterpret_cast<char*>(h), sizeof h) || h[0] != 'B' || h[1] != 'M') return {0, 0};
  auto i32 = [&h](int o) { return static_cast<int>(h[o] | h[o + 1] << 8 | h[o + 2] << 16 | h[o + 3] << 24); };
  return {i32(18), i32(22)};
}

// The colour of pixel (x, y) of a 24-bit bitmap file as 0xRRGGBB; 0 when it cannot be read.
inline uint32_t BmpPixel(const std::string& path, int x, int y) {
  const auto [width, height] = BmpSize(path);
  std::ifstream in(path, std::ios::binary);
  const uint32_t row = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
  unsigned char bgr[3] = {};
  in.seekg(54 + static_cast<std::streamoff>(row) * (height - 1 - y) + x * 3);
  if (!in.read(reinterpret_cast<char*>(bgr), 3)) return 0;
  return static_cast<uint32_t>(bgr[2] << 16 | bgr[1] << 8 | bgr[0]);
}

}  // namespace skintest
