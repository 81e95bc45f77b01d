#pragma once
// The pseudo-random ports of the routes through gateways: a multiply-with-carry generator of two
// 32-bit words (one per service, shared by its peer sources, both words seeded with the time mixed
// with the process id), and the draw of a port that is at least 2048 and not this node's own peer
// port.

#include <cstdint>
#include <functional>
#include <mutex>

class MultiplyWithCarry {
 public:
  explicit MultiplyWithCarry(uint32_t seed) : z_(seed), w_(seed) {}
  // z = 36969 (z AND 0xFFFF) + (z SHR 16), w = 18000 (w AND 0xFFFF) + (w SHR 16); (z SHL 16) + w.
  uint32_t Next();

 private:
  uint32_t z_;
  uint32_t w_;
};

// The seed of a service's generator. The process id goes in with the time: route listeners share
// their ports (SO_REUSEPORT), so two services started in the same second on one machine would
// otherwise draw the same ports, listen on them together and take each other's connections.
uint32_t ProcessSeed(uint32_t seconds, uint32_t processId);

// The low 16 bits of draws until one is at least 2048 and differs from avoid; 0 when none came in
// kMaxPortDraws draws (a generator stuck on low numbers).
constexpr int kMaxPortDraws = 1000;
constexpr uint16_t kLowestRandomPort = 2048;
uint16_t DrawPort(const std::function<uint32_t()>& next, uint16_t avoid);

// A service's generator of route ports, made once with ProcessSeed of the time it starts. Safe
// from any thread.
class PortDraw {
 public:
  explicit PortDraw(uint32_t seed) : generator_(seed) {}
  PortDraw(const PortDraw&) = delete;
  PortDraw& operator=(const PortDraw&) = delete;

  uint32_t Next();
  // DrawPort on this generator.
  uint16_t Draw(uint16_t avoid) {
    return DrawPort([this] { return Next(); }, avoid);
  }

 private:
  std::mutex lock_;
  MultiplyWithCarry generator_;
};
