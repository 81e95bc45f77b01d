// Round trips of the command link: the built bridge loaded as the desktop program loads it sends
// one command to alice's running VornSvr through its export and waits for the answer's message on
// its main window before it sends the next, one command at a time, for each command of the table
// below (those the service answers itself, and FINDUSER by id, which the user server answers).
//
// The reference in the same run crosses what a command crosses: two processes over loopback TCP,
// with a thread hand-off on each side. This process's thread sends a 64-byte message and waits;
// a reader thread of this process receives the answer and hands it to the waiting thread (a mutex
// and a condition variable). In the other process, started before anything else, a reader thread
// receives each message and hands it to an answering thread the same way, which sends it back.
// Beside it, the floor: two threads of this process echoing over one loopback TCP connection.
//
// Figures: per command, round trips a second (median and best of the rounds) and its ratio to the
// reference: each round of a command is cut into slices of 50 round trips, each slice followed by
// 50 round trips of the reference over one kept connection, so that both meet the load of the
// same moments. A slice's ratio is the reference's time over the command's: the command's ratio
// is the median over all its slices of all rounds; beside it the median, lowest and highest of
// the rounds' ratios (a round's time over the reference's), which show the spread. A command whose own work is slow (a
// disk write, a central server) takes fewer round trips, two seconds' worth a round. The bridge's own poll adds a few
// commands a second, which is noise at these rates.
//
// Usage: command_link_bench [round trips] [rounds]   (defaults: 2000, 5)

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/alice_desktop.h"
#include "bench/bench_support.h"
#include "bench/bridge_driver.h"
#include "tests/support/download_network.h"
#include "tests/support/free_port.h"

namespace {

constexpr size_t kMessage = 64;
constexpr double kRoundSeconds = 2;

bool Exactly(int fd, char* data, size_t size, bool sending) {
  for (size_t done = 0; done < size;) {
    const ssize_t n =
        sending ? ::send(fd, data + done, size - done, MSG_NOSIGNAL) : ::recv(fd, data + done, size - done, 0);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

void NoDelay(int fd) {
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// A listening loopback socket on a port the system picks; -1 on failure.
int Listen(uint16_t& port) {
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = testsupport::LoopbackAddress(0);
  socklen_t size = sizeof address;
  if (::bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(listener, 4) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    ::close(listener);
    return -1;
  }
  port = ntohs(address.sin_port);
  return listener;
}

int ConnectTo(uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  NoDelay(fd);
  sockaddr_in address = testsupport::LoopbackAddress(port);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// One message handed from one thread to another.
class HandOff {
 public:
  void Put(const char* message) {
    {
      std::lock_guard<std::mutex> guard(lock_);
      std::copy(message, message + kMessage, message_);
      full_ = true;
    }
    changed_.notify_one();
  }
  // False once Close was called and nothing is left.
  bool Take(char* message) {
    std::unique_lock<std::mutex> guard(lock_);
    changed_.wait(guard, [this] { return full_ || closed_; });
    if (!full_) return false;
    std::copy(message_, message_ + kMessage, message);
    full_ = false;
    return true;
  }
  void Close() {
    {
      std::lock_guard<std::mutex> guard(lock_);
      closed_ = true;
    }
    changed_.notify_one();
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  char message_[kMessage] = {};
  bool full_ = false;
  bool closed_ = false;
};

// The reference's other process: serves one connection after the other until it is killed; on
// each, a reader thread hands every message to the answering thread, which sends it back.
[[noreturn]] void ServeReference(int listener) {
  for (;;) {
    const int peer = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer < 0) continue;
    NoDelay(peer);
    HandOff received;
    std::thread answering([&] {
      char message[kMessage];
      while (received.Take(message) && Exactly(peer, message, kMessage, true)) {
      }
    });
    char message[kMessage];
    while (Exactly(peer, message, kMessage, false)) received.Put(message);
    received.Close();
    answering.join();
    ::close(peer);
  }
}

// A connection to the reference's other process, kept open across the slices of a run, with its
// reader thread handing each answer to the thread that waits for it.
class Reference {
 public:
  explicit Reference(uint16_t port) : fd_(ConnectTo(port)) {
    if (fd_ < 0) return;
    reading_ = std::thread([this] {
      char message[kMessage];
      while (Exactly(fd_, message, kMessage, false)) answers_.Put(message);
      answers_.Close();
    });
  }
  ~Reference() {
    if (fd_ < 0) return;
    ::shutdown(fd_, SHUT_RDWR);
    reading_.join();
    ::close(fd_);
  }
  Reference(const Reference&) = delete;
  Reference& operator=(const Reference&) = delete;

  // Seconds for count round trips; < 0 on failure.
  double RoundTrips(int count) {
    if (fd_ < 0) return -1;
    char message[kMessage] = "GETSELFSTATUS";
    const auto start = bench::SteadyClock::now();
    int done = 0;
    while (done < count && Exactly(fd_, message, kMessage, true) && answers_.Take(message)) ++done;
    return done == count ? bench::SecondsSince(start) : -1;
  }

 private:
  const int fd_;
  HandOff answers_;
  std::thread reading_;
};

// Seconds for count round trips of a 64-byte message to a thread of this process that echoes it
// at once; < 0 on failure.
double EchoRoundTrips(int count) {
  uint16_t port = 0;
  const int listener = Listen(port);
  if (listener < 0) return -1;
  std::thread echo([listener, count] {
    const int peer = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    NoDelay(peer);
    char message[kMessage];
    for (int i = 0; i < count && Exactly(peer, message, kMessage, false); ++i) {
      if (!Exactly(peer, message, kMessage, true)) break;
    }
    ::close(peer);
  });
  const int fd = ConnectTo(port);
  double seconds = -1;
  if (fd >= 0) {
    char message[kMessage] = "GETSELFSTATUS";
    const auto start = bench::SteadyClock::now();
    int done = 0;
    while (done < count && Exactly(fd, message, kMessage, true) && Exactly(fd, message, kMessage, false)) ++done;
    if (done == count) seconds = bench::SecondsSince(start);
    ::close(fd);
  }
  echo.join();
  ::close(listener);
  return seconds;
}

// A command of the table: its word, how the desktop program sends it, and the message its answer
// comes as.
struct Command {
  const char* word;
  const char* message;
  std::function<void(bench::BridgeDriver&, uint32_t sid)> send;
};

std::vector<Command> Commands(const std::string& aliceHome) {
  using bench::BridgeDriver;
  const std::string missing = aliceHome + "/downloads/no-such-task.bin";
  return {
      {"GETSELFSTATUS", "GetSelfStatus",
       [](BridgeDriver& b, uint32_t) { b.Export<decltype(::GetSelfStatus)>("GetSelfStatus")(); }},
      {"GETDOWNLOADSTATE", "GetDownloadState",
       [](BridgeDriver& b, uint32_t) { b.Export<decltype(::GetDownloadState)>("GetDownloadState")(); }},
      {"GETFTPSTATUS", "GetFtpStatus",
       [](BridgeDriver& b, uint32_t) { b.Export<decltype(::GetFtpStatus)>("GetFtpStatus")(); }},
      {"GETQUEUESTATUS", "GetQueueStatus",
       [](BridgeDriver& b, uint32_t) { b.Export<decltype(::GetQueStatus)>("GetQueStatus")(); }},
      {"STOPDOWNLOAD", "StopDownload",
       [missing](BridgeDriver& b, uint32_t sid) {
         b.Export<decltype(::StopDownload)>("StopDownload")(sid, missing, false);
       }},
      {"FINDUSERS", "FindUsers",
       [](BridgeDriver& b, uint32_t sid) { b.Export<decltype(::FindRandomUsers)>("FindRandomUsers")(sid); }},
      {"FINDNEIGHBOR", "FindNeighbor",
       [](BridgeDriver& b, uint32_t sid) { b.Export<decltype(::Neighbor)>("Neighbor")(sid); }},
      {"REQUSERINFO", "RequestUserInfo",
       [](BridgeDriver& b, uint32_t sid) {
         std::list<uint32_t> uids{testsupport::DownloadNetwork::kBob};
         b.Export<decltype(::RequestUserInfo)>("RequestUserInfo")(sid, uids);
       }},
      {"GETFRIENDDESC", "GetFriendDesc",
       [](BridgeDriver& b, uint32_t sid) {
         b.Export<decltype(::GetFriendDesc)>("GetFriendDesc")(sid, testsupport::DownloadNetwork::kBob);
       }},
      {"ADDFRIEND", "AddFriend",
       [](BridgeDriver& b, uint32_t sid) {
         b.Export<decltype(::AddFriend)>("AddFriend")(sid, testsupport::DownloadNetwork::kBob, "bob");
       }},
      {"SETROOT", "SetRoot",
       [aliceHome](BridgeDriver& b, uint32_t) { b.Export<decltype(::SetRoot)>("SetRoot")(aliceHome + "/share"); }},
      {"FINDUSER (the user server answers)", "FindUser",
       [](BridgeDriver& b, uint32_t sid) {
         b.Export<decltype(::FindUser)>("FindUser")(sid, testsupport::DownloadNetwork::kBob, "", "");
       }},
  };
}

// The figure name of a command: its word in lower case, up to the first blank.
std::string FigureName(const std::string& word) {
  std::string name;
  for (char c : word) {
    if (c == ' ') break;
    name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return name;
}

// A command's round is cut into slices of kSlice round trips, each followed by as many round
// trips of the reference, so that both meet the load of the same moments (the machine's load
// changes within a second); the round's ratio is the reference's time over the command's. A
// command's figures are the medians over its rounds, the rounds of all commands interleaved.
constexpr int kSlice = 50;

struct LinkFigures {
  explicit LinkFigures(size_t commands) : rates(commands), ratios(commands), sliceRatios(commands) {}
  std::vector<bench::Samples> rates, ratios, sliceRatios;
  bench::Samples referenceRate, echoRate;
};

// One round of command c against the reference; false when a command or the reference failed.
bool MeasureRound(bench::BridgeDriver& bridge, Reference& referenceLink, const Command& command, size_t c, int count,
                  int round, uint32_t& sid, LinkFigures& figures) {
  double commandSeconds = 0;
  double referenceSeconds = 0;
  int done = 0;
  // A command whose own work is slow (disk writes, a central server) stops after kRoundSeconds.
  while (done < count && (done < 10 || commandSeconds < kRoundSeconds)) {
    const auto start = bench::SteadyClock::now();
    int slice = 0;
    for (; slice < kSlice && done + slice < count; ++slice) {
      if (slice >= 10 && commandSeconds + bench::SecondsSince(start) >= kRoundSeconds) break;
      const size_t before = bridge.Count(command.message);
      command.send(bridge, sid++);
      if (!bridge.PumpUntil([&] { return bridge.Count(command.message) > before; }, 10000, 1)) {
        std::fprintf(stderr, "no answer to %s %d of round %d\n", command.word, done + slice, round);
        return false;
      }
    }
    const double sliceSeconds = bench::SecondsSince(start);
    commandSeconds += sliceSeconds;
    const double seconds = referenceLink.RoundTrips(slice);
    if (seconds <= 0) {
      std::fprintf(stderr, "the reference failed\n");
      return false;
    }
    referenceSeconds += seconds;
    figures.sliceRatios[c].Add(seconds / sliceSeconds);
    done += slice;
  }
  figures.rates[c].Add(done / commandSeconds);
  figures.referenceRate.Add(done / referenceSeconds);
  figures.ratios[c].Add(referenceSeconds / commandSeconds);
  std::fprintf(stderr, "round %d %s: %.0f a second, reference %.0f, ratio %.2f\n", round + 1, command.word,
               done / commandSeconds, done / referenceSeconds, referenceSeconds / commandSeconds);
  return true;
}

void Report(bench::FigureOutput& out, const std::vector<Command>& commands, const LinkFigures& figures, int count,
            int rounds) {
  out.Figure("round_trips", count, 0);
  out.Figure("rounds", rounds, 0);
  out.BestAndMedian("reference_round_trips_per_s", figures.referenceRate, true, 0);
  out.Figure("reference_round_trip_us_median", 1e6 / figures.referenceRate.Median(), 0);
  out.BestAndMedian("loopback_echo_round_trips_per_s", figures.echoRate, true, 0);
  for (size_t c = 0; c < commands.size(); ++c) {
    const std::string name = FigureName(commands[c].word);
    out.BestAndMedian(name + "_round_trips_per_s", figures.rates[c], true, 0);
    out.Figure(name + "_to_reference_ratio_median", figures.sliceRatios[c].Median(), 2);
    out.Figure(name + "_to_reference_round_ratio_median", figures.ratios[c].Median(), 2);
    out.Figure(name + "_to_reference_round_ratio_min", figures.ratios[c].Min(), 2);
    out.Figure(name + "_to_reference_round_ratio_max", figures.ratios[c].Max(), 2);
  }
  out.LoadAtEnd();
}

// The rounds of every command, and the loopback echo after each round.
bool MeasureCommands(bench::BridgeDriver& bridge, uint16_t referencePort, const std::vector<Command>& commands,
                     int count, int rounds, LinkFigures& figures) {
  Reference referenceLink(referencePort);
  uint32_t sid = 1;
  for (int round = 0; round < rounds; ++round) {
    for (size_t c = 0; c < commands.size(); ++c) {
      if (!MeasureRound(bridge, referenceLink, commands[c], c, count, round, sid, figures)) return false;
    }
    const double echoSeconds = EchoRoundTrips(count);
    if (echoSeconds <= 0) {
      std::fprintf(stderr, "the echo failed\n");
      return false;
    }
    figures.echoRate.Add(count / echoSeconds);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 2000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  if (count <= 0 || rounds <= 0) {
    std::fprintf(stderr, "usage: command_link_bench [round trips] [rounds]\n");
    return 2;
  }
  // The reference's other process, forked while this one has no other thread.
  uint16_t referencePort = 0;
  const int listener = Listen(referencePort);
  if (listener < 0) return 1;
  const pid_t reference = ::fork();
  if (reference == 0) ServeReference(listener);
  ::close(listener);
  struct EndReference {
    pid_t pid;
    ~EndReference() {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  } endReference{reference};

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
  const std::string shareRoot = network.AliceHome() + "/share";
  if (!platform::MakeDirs(shareRoot)) return 1;
  const std::vector<Command> commands = Commands(network.AliceHome());
  for (const Command& command : commands) bridge.Watch(command.message);

  LinkFigures figures(commands.size());
  if (!MeasureCommands(bridge, referencePort, commands, count, rounds, figures)) return 1;
  Report(out, commands, figures, count, rounds);
  return 0;
}
