/*
 * Builds BMP and WAV files as byte vectors in memory and puts them on disk. The encoders append
 * every header field through the little-endian helpers, so the bytes do not depend on the
 * machine's byte order. WriteBmp flattens the picture, encodes it and ends in WriteBytes, while
 * WritePng lets cairo do both the encoding and the writing. Failed writes are reported by
 * exceptions.
 */
#include "ui/assets/output_files.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace assets {
namespace {

// Low byte first: 0x1234 is appended as 34 12. Bits above the lower 16 are dropped.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

void PutText(std::vector<uint8_t>& out, const char* text) {
  for (const char* p = text; *p; ++p) out.push_back(static_cast<uint8_t>(*p));
}

void MakeParent(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // A bare file name has an empty parent, so there is no folder to make. Folders that already
  // exist are not an error.
  if (!parent.empty()) std::filesystem::create_directories(parent);
}

}  // namespace

std::vector<uint8_t> EncodeBmp(int width, int height, const std::vector<uint8_t>& rgb) {
  // Rounds the row up to a multiple of 4: a width of 3 needs 9 bytes and takes 12, a width of 16
  // needs 48 and stays at 48.
  const uint32_t rowBytes = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
  const uint32_t imageBytes = rowBytes * static_cast<uint32_t>(height);
  std::vector<uint8_t> out;
  out.reserve(54 + imageBytes);
  PutText(out, "BM");
  // 54 is the 14-byte file header plus the 40-byte info header. With 24-bit pixels no colour table
  // follows, so 54 is also the offset of the pixels below.
  Put32(out, 54 + imageBytes);
  Put32(out, 0);
  Put32(out, 54);
  Put32(out, 40);  // BITMAPINFOHEADER
  Put32(out, static_cast<uint32_t>(width));
  Put32(out, static_cast<uint32_t>(height));  // positive: rows stored bottom-up
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);  // BI_RGB
  Put32(out, imageBytes);
  Put32(out, 2835);  // 72 dpi
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      // rgb comes top row first in R, G, B order and must hold width * height * 3 bytes; the file
      // wants B, G, R.
      const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      out.push_back(p[2]);
      out.push_back(p[1]);
      out.push_back(p[0]);
    }
    for (uint32_t pad = static_cast<uint32_t>(width) * 3; pad < rowBytes; ++pad) out.push_back(0);
  }
  return out;
}

std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int rate) {
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> out;
  PutText(out, "RIFF");
  // The size counts what follows this field: 4 for WAVE, 24 for the fmt chunk and 8 for the data
  // chunk's header, then the samples.
  Put32(out, 36 + dataBytes);
  PutText(out, "WAVEfmt ");
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, static_cast<uint32_t>(rate));
  // Bytes per second: one channel of 2 bytes, so a rate of 22050 gives 44100.
  Put32(out, static_cast<uint32_t>(rate) * 2);
  Put16(out, 2);
  Put16(out, 16);
  PutText(out, "data");
  Put32(out, dataBytes);
  for (int16_t s : samples) Put16(out, static_cast<uint16_t>(s));
  return out;
}

void WriteBmp(const std::string& path, const Picture& picture) {
  WriteBytes(path, EncodeBmp(picture.width(), picture.height(), picture.FlattenRgb()));
}

void WritePng(const std::string& path, const Picture& picture) {
  MakeParent(path);
  // The surface is written with its alpha; the picture's backdrop and key colour, which FlattenRgb
  // applies for bitmaps, play no part here.
  cairo_surface_flush(picture.surface());
  if (cairo_surface_write_to_png(picture.surface(), path.c_str()) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error("cannot write " + path);
  }
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  MakeParent(path);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open ends here too, because the stream stays in its failed state through the write.
  if (!file) throw std::runtime_error("cannot write " + path);
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  WriteBytes(path, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

}  // namespace assets
