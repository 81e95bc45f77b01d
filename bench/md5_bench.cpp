// Hashes a large buffer with CMD5 and with OpenSSL's EVP interface and prints the machine, then
// both throughputs (MB/s, best of three rounds, one per line) and their ratio.
// Usage: md5_bench [MiB] (default 256).

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <openssl/evp.h>

#include "bench/bench_support.h"
#include "common/md5.h"

namespace {

constexpr size_t kChunk = 1 << 20;

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double HashWithCmd5(const std::vector<uint8_t>& chunk, size_t chunks, uint8_t digest[16]) {
  auto start = std::chrono::steady_clock::now();
  CMD5 md5;
  for (size_t i = 0; i < chunks; ++i) md5.Update(chunk.data(), chunk.size());
  md5.Final(digest);
  return Seconds(start);
}

double HashWithEvp(const std::vector<uint8_t>& chunk, size_t chunks, uint8_t digest[16]) {
  auto start = std::chrono::steady_clock::now();
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  EVP_DigestInit_ex(ctx, EVP_md5(), nullptr);
  for (size_t i = 0; i < chunks; ++i) EVP_DigestUpdate(ctx, chunk.data(), chunk.size());
  unsigned int length = 0;
  EVP_DigestFinal_ex(ctx, digest, &length);
  EVP_MD_CTX_free(ctx);
  return Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
  const size_t mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 256;
  if (mib == 0) {
    std::fprintf(stderr, "usage: md5_bench [MiB]\n");
    return 2;
  }
  bench::FigureOutput out;
  out.Machine();
  std::vector<uint8_t> chunk(kChunk);
  for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<uint8_t>(i * 2654435761u >> 13);

  uint8_t ours[16], reference[16];
  // One warm-up round each, then the measured rounds; the best of three counts.
  HashWithCmd5(chunk, 8, ours);
  HashWithEvp(chunk, 8, reference);
  double best = 1e30, bestRef = 1e30;
  for (int round = 0; round < 3; ++round) {
    double t = HashWithCmd5(chunk, mib, ours);
    if (t < best) best = t;
    t = HashWithEvp(chunk, mib, reference);
    if (t < bestRef) bestRef = t;
  }
  if (std::memcmp(ours, reference, 16) != 0) {
    std::fprintf(stderr, "digests differ\n");
    return 1;
  }
  const double megabytes = static_cast<double>(mib) * kChunk / 1e6;
  const double rate = megabytes / best, rateRef = megabytes / bestRef;
  out.Figure("cmd5_mb_per_s", rate, 1);
  out.Figure("openssl_md5_mb_per_s", rateRef, 1);
  out.Figure("ratio", rate / rateRef, 3);
  out.LoadAtEnd();
  return 0;
}
