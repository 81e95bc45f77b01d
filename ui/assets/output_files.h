#pragma once
// The file formats the generator writes: 24-bit Windows bitmaps (the skin pictures), 16-bit PCM
// WAV files (the sounds), PNG (the program's icons) and plain bytes. Each write makes the
// folders it needs and replaces the file whole.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/assets/raster.h"

namespace assets {

// A bottom-up BITMAPINFOHEADER file with rows padded to 4 bytes (what LoadImage and wxImage read).
std::vector<uint8_t> EncodeBmp(int width, int height, const std::vector<uint8_t>& rgb);
// Mono 16-bit samples at the given rate.
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int rate);

void WriteBmp(const std::string& path, const Picture& picture);
void WritePng(const std::string& path, const Picture& picture);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
void WriteBytes(const std::string& path, const std::string& bytes);

}  // namespace assets
