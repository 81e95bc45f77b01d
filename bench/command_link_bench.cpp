// Round trips of the command link: the built bridge loaded as the desktop program loads it asks
// alice's running VornSvr for GETSELFSTATUS and waits for the "GetSelfStatus" message on its main
// window before it asks again, one command at a time. The floor any such link stands on is given
// beside it: a loopback TCP connection to a thread that echoes each 64-byte message at once.
// (The bridge's own poll adds a GETSELFSTATUS every other second; at these rates it is noise.)
//
// Usage: command_link_bench [round trips] [rounds]   (defaults: 2000, 3)

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "bench/bench_support.h"
#include "bench/alice_desktop.h"
#include "bench/bridge_driver.h"
#include "tests/support/download_network.h"
#include "tests/support/free_port.h"

namespace {

bool Exactly(int fd, char* data, size_t size, bool sending) {
  for (size_t done = 0; done < size;) {
    const ssize_t n = sending ? ::send(fd, data + done, size - done, MSG_NOSIGNAL) : ::recv(fd, data + done, size - done, 0);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Seconds for count round trips of a 64-byte message over loopback TCP; < 0 on failure.
double LoopbackRoundTrips(int count) {
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = testsupport::LoopbackAddress(0);
  socklen_t size = sizeof address;
  if (::bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(listener, 1) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    ::close(listener);
    return -1;
  }
  std::thread echo([listener, count] {
    const int peer = ::accept(listener, nullptr, nullptr);
    const int one = 1;
    ::setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    char message[64];
    for (int i = 0; i < count && Exactly(peer, message, sizeof message, false); ++i) {
      if (!Exactly(peer, message, sizeof message, true)) break;
    }
    ::close(peer);
  });
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  double seconds = -1;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    char message[64] = "GETSELFSTATUS";
    const auto start = bench::SteadyClock::now();
    int done = 0;
    while (done < count && Exactly(fd, message, sizeof message, true) && Exactly(fd, message, sizeof message, false)) {
      ++done;
    }
    if (done == count) seconds = bench::SecondsSince(start);
  }
  ::close(fd);
  echo.join();
  ::close(listener);
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 2000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
  if (count <= 0 || rounds <= 0) {
    std::fprintf(stderr, "usage: command_link_bench [round trips] [rounds]\n");
    return 2;
  }
  bench::FigureOutput out;
  out.Machine();

  testsupport::DownloadNetwork network;
  testsupport::DownloadNetwork::Options options;
  options.keepBytes = false;
  std::string why;
  if (!network.Start(1, options, why)) {
    std::fprintf(stderr, "the local network did not start: %s\n", why.c_str());
    return 1;
  }
  bench::AliceDesktop alice(network);
  if (!alice.Start(why)) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return 1;
  }
  bench::BridgeDriver& bridge = alice.Bridge();
  auto* getSelfStatus = bridge.Export<decltype(::GetSelfStatus)>("GetSelfStatus");
  if (getSelfStatus == nullptr) return 1;

  bench::Samples bridgeRate, loopbackRate;
  for (int round = 0; round < rounds; ++round) {
    const auto start = bench::SteadyClock::now();
    for (int i = 0; i < count; ++i) {
      const size_t before = bridge.Count("GetSelfStatus");
      getSelfStatus();
      if (!bridge.PumpUntil([&] { return bridge.Count("GetSelfStatus") > before; }, 10000, 1)) {
        std::fprintf(stderr, "no answer to GETSELFSTATUS %d of round %d\n", i, round);
        return 1;
      }
    }
    bridgeRate.Add(count / bench::SecondsSince(start));
    const double loopback = LoopbackRoundTrips(count);
    if (loopback <= 0) {
      std::fprintf(stderr, "the loopback echo failed\n");
      return 1;
    }
    loopbackRate.Add(count / loopback);
  }
  out.Figure("round_trips", count, 0);
  out.Figure("rounds", rounds, 0);
  out.BestAndMedian("bridge_round_trips_per_s", bridgeRate, true, 0);
  out.Figure("bridge_round_trip_us_median", 1e6 / bridgeRate.Median(), 0);
  out.BestAndMedian("loopback_tcp_round_trips_per_s", loopbackRate, true, 0);
  out.Figure("bridge_to_loopback_ratio_median", bridgeRate.Median() / loopbackRate.Median(), 3);
  return 0;
}
