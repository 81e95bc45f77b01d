#include "common/net/port_claim.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <utility>

#include "common/net/unique_fd.h"

namespace net {

namespace {

// A process that draws very many ports keeps only the newest claims: an old port has long been
// bound by the server it was drawn for.
constexpr size_t kMaxHeldClaims = 256;
constexpr int kDraws = 1000;

// The lowest port the system hands out by itself (ip_local_port_range), 32768 when unknown.
uint16_t LowestSystemPort() {
  std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range");
  unsigned low = 0;
  return range >> low && low > 2048 && low <= 65535 ? static_cast<uint16_t>(low) : 32768;
}

// True when a socket of the type can bind the port on every address.
bool CanBind(int type, uint16_t port) {
  const UniqueFd fd(::socket(AF_INET, type | SOCK_CLOEXEC, 0));
  if (!fd.IsValid()) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  return ::bind(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

std::string MakeClaimFolder() {
  const std::string folder = "/tmp/vorn-ports-" + std::to_string(::getuid());
  ::mkdir(folder.c_str(), 0700);
  struct stat info {};
  // Only a real folder of this user's own that nobody else may write: another user's folder (or
  // a link planted in its place) is not used.
  if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() ||
      (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return "";
  }
  return folder;
}

// One port's claim: its file, locked while it is the file under the port's name. The claim ends
// with this owner: the file is removed while still locked, then let go, and the folder with it when
// no other claim is left there. Only the process that drew the port ends its claim: a child forked
// from it shares the lock, and its exit leaves the parent's claims alone.
class Claim {
 public:
  Claim(std::string folder, std::string path, UniqueFd fd)
      : folder_(std::move(folder)), path_(std::move(path)), fd_(std::move(fd)), owner_(::getpid()) {}
  ~Claim() {
    if (!fd_.IsValid() || owner_ != ::getpid()) return;
    ::unlink(path_.c_str());
    fd_.Close();
    ::rmdir(folder_.c_str());
  }
  Claim(Claim&&) noexcept = default;
  Claim& operator=(Claim&&) = delete;

 private:
  std::string folder_;
  std::string path_;
  UniqueFd fd_;
  pid_t owner_;
};

struct Claims {
  std::mutex lock;
  std::mt19937 random{std::random_device{}()};
  std::deque<Claim> held;
};

Claims& TheClaims() {
  static Claims claims;
  return claims;
}

// True when the open file is the one linked under path.
bool StillNamed(int fd, const std::string& path) {
  struct stat held {};
  struct stat named {};
  return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

// Locks the port's file; an empty owner when another draw holds it (or the file cannot be made).
// A lock taken on a file that an ending claim removed meanwhile claims nothing: the name is tried
// again, and the folder made again when the last claim took it away.
UniqueFd LockPortFile(const std::string& folder, uint16_t port) {
  const std::string path = folder + "/" + std::to_string(port);
  for (int attempt = 0; attempt < 3; ++attempt) {
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd.IsValid()) {
      if (errno == ENOENT && MakeClaimFolder() == folder) continue;
      return fd;
    }
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) return {};
    if (StillNamed(fd.Get(), path)) return fd;
  }
  return {};
}

}  // namespace

const char* PortClaimFolder() {
  static const std::string folder = MakeClaimFolder();
  return folder.c_str();
}

uint16_t ClaimFreePort() {
  const uint16_t system = LowestSystemPort();
  return ClaimFreePortIn(system > 12000 ? 10000 : 2048, static_cast<uint16_t>(system - 1));
}

uint16_t ClaimFreePortIn(uint16_t low, uint16_t high) {
  if (low == 0 || high < low) return 0;
  const std::string folder = PortClaimFolder();
  Claims& claims = TheClaims();
  std::lock_guard<std::mutex> guard(claims.lock);
  std::uniform_int_distribution<unsigned> draw(low, high);
  for (int i = 0; i < kDraws; ++i) {
    const auto port = static_cast<uint16_t>(draw(claims.random));
    UniqueFd claim;
    if (!folder.empty()) {
      // Each claim is its own open file: a port this process drew before is locked by it too.
      claim = LockPortFile(folder, port);
      if (!claim.IsValid()) continue;
    }
    if (!CanBind(SOCK_STREAM, port) || !CanBind(SOCK_DGRAM, port)) continue;
    if (claim.IsValid()) {
      claims.held.emplace_back(folder, folder + "/" + std::to_string(port), std::move(claim));
      if (claims.held.size() > kMaxHeldClaims) claims.held.pop_front();
    }
    return port;
  }
  return 0;
}

}  // namespace net
