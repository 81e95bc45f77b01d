#pragma once
// The pseudo-random ports of the routes through gateways: a multiply-with-carry generator of two
// 32-bit words (one per process, both seeded at its first use with the time mixed with the
// process id), and the draw of a port that is at least 2048 and not this node's own peer port.

#include <cstdint>
#include <functional>

class MultiplyWithCarry {
 public:
  explicit MultiplyWithCarry(uint32_t seed) : z_(seed), w_(seed) {}
  // z = 36969 (z AND 0xFFFF) + (z SHR 16), w = 18000 (w AND 0xFFFF) + (w SHR 16); (z SHL 16) + w.
  uint32_t Next();

 private:
  uint32_t z_;
  uint32_t w_;
};

// The seed of a process's generator. The process id goes in with the time: route listeners share
// their ports (SO_REUSEPORT), so two services started in the same second on one machine would
// otherwise draw the same ports, listen on them together and take each other's connections.
uint32_t ProcessSeed(uint32_t seconds, uint32_t processId);

// The process's generator.
uint32_t NextRandom();

// The low 16 bits of draws until one is at least 2048 and differs from avoid; 0 when none came in
// kMaxPortDraws draws (a generator stuck on low numbers).
constexpr int kMaxPortDraws = 1000;
constexpr uint16_t kLowestRandomPort = 2048;
uint16_t DrawPort(const std::function<uint32_t()>& next, uint16_t avoid);
