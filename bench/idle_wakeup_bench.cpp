// Wake-ups of an idle service: bob, a VornSvr online in the local network and sharing a file, and
// alice, a second one with the built bridge connected as the desktop program connects it. As on
// the run command's network, a stand-in UPnP gateway answers their searches, so both map their
// peer port and keep the mapping's lease. Nothing is asked of either. Over a span of real time the
// driver counts the wake-ups of every thread (bench/thread_wakeups.h).
//
// Figures: the wake-ups a second of each whole process and of its busiest thread, and the number
// of threads. `--threads` adds one line per thread (its name and id, what it waits in, wake-ups a
// second) on standard error, to find who wakes.
//
// Usage: idle_wakeup_bench [seconds] [--threads]   (default: 10)

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "bench/alice_desktop.h"
#include "bench/bench_support.h"
#include "bench/thread_wakeups.h"
#include "devnet/upnp_gateway.h"
#include "tests/support/download_network.h"
#include "tests/support/temp_dir.h"

int main(int argc, char** argv) {
  const std::optional<bench::IdleSpan> asked = bench::ReadIdleSpan(argc, argv, 10, "idle_wakeup_bench");
  if (!asked) return 2;
  const double seconds = asked->seconds;
  const bool perThread = asked->perThread;
  bench::FigureOutput out;
  out.Machine();

  // The gateway the services find (VORN_UPNP_SSDP_PORT names it to the services started below).
  UpnpGateway gateway;
  if (!gateway.StartAll(0, 0)) {
    std::fprintf(stderr, "the stand-in UPnP gateway did not start\n");
    return 1;
  }
  testsupport::ScopedEnv ssdp("VORN_UPNP_SSDP_PORT", std::to_string(gateway.SsdpPort()));
  testsupport::DownloadNetwork network;
  testsupport::DownloadNetwork::Options options;
  options.keepBytes = false;
  options.bobClockScale = "1";
  std::string why;
  if (!network.Start(1 << 20, options, why)) {
    std::fprintf(stderr, "the local network did not start: %s\n", why.c_str());
    return 1;
  }
  bench::AliceDesktop alice(network);
  if (!alice.Start(why)) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return 1;
  }
  bench::BridgeDriver& bridge = alice.Bridge();
  // Both have logged in, listed their shares and sent their first heartbeats: let that settle.
  bridge.PumpUntil([] { return false; }, 3000, 50);

  // Both have mapped their peer port (a UDP and a TCP mapping each) and keep it.
  if (!bridge.PumpUntil([&] { return gateway.Mappings().size() >= 4; }, 30000, 50)) {
    std::fprintf(stderr, "the services did not map their ports on the gateway\n");
    return 1;
  }
  const pid_t bob = network.Bob().Pid();
  const pid_t alicePid = alice.Service().Pid();
  const auto bobBefore = bench::SleepCounts(bob);
  const auto aliceBefore = bench::SleepCounts(alicePid);
  const auto start = bench::SteadyClock::now();
  // The bridge's windows are served meanwhile, as the desktop program serves them.
  bridge.PumpUntil([] { return false; }, static_cast<int>(seconds * 1000), 50);
  const double span = bench::SecondsSince(start);
  const auto bobAfter = bench::SleepCounts(bob);
  const auto aliceAfter = bench::SleepCounts(alicePid);

  const bench::Wakeups b = bench::MeasureWakeups(bob, bobBefore, bobAfter, span, "bob", perThread);
  const bench::Wakeups a = bench::MeasureWakeups(alicePid, aliceBefore, aliceAfter, span, "alice", perThread);
  out.Figure("gateway_mappings", static_cast<double>(gateway.Mappings().size()), 0);
  out.Figure("span_s", span, 1);
  out.Figure("service_wakeups_per_s", b.perSecond, 1);
  out.Figure("service_busiest_thread_wakeups_per_s", b.busiestPerSecond, 1);
  out.Figure("service_threads", static_cast<double>(b.threads), 0);
  out.Figure("linked_service_wakeups_per_s", a.perSecond, 1);
  out.Figure("linked_service_busiest_thread_wakeups_per_s", a.busiestPerSecond, 1);
  out.Figure("linked_service_threads", static_cast<double>(a.threads), 0);
  return 0;
}
