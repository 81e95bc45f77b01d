#include "common/net/local_peer.h"

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

#include "common/net/unique_fd.h"
#include "platform/user_name.h"

namespace net {

namespace {

// The kernel answers at once; the bound only keeps an unexpected silence from hanging a caller.
constexpr int kAnswerWaitMs = 2000;
// Room for one datagram of a dump (the kernel fills at most about 32 KiB into one).
constexpr size_t kAnswerBytes = 64 * 1024;

std::string ErrorText(int error) { return std::strerror(error); }

std::string AddressText(const sockaddr_in& address) {
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
  return std::string(text) + ":" + std::to_string(ntohs(address.sin_port));
}

// A netlink socket of the socket diagnostics, connected to the kernel, so that it takes no
// other program's messages.
UniqueFd OpenDiagSocket(std::string& why) {
  UniqueFd fd(::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG));
  if (!fd.IsValid()) {
    why = "the kernel's socket diagnostics cannot be opened: " + ErrorText(errno);
    return fd;
  }
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&kernel), sizeof kernel) != 0) {
    why = "the kernel's socket diagnostics cannot be reached: " + ErrorText(errno);
    fd.Close();
  }
  return fd;
}

inet_diag_req_v2 TcpRequest(uint8_t family, uint32_t states) {
  inet_diag_req_v2 request{};
  request.sdiag_family = family;
  request.sdiag_protocol = IPPROTO_TCP;
  request.idiag_states = states;
  request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
  request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
  return request;
}

DiagSocket FromMessage(const inet_diag_msg& message) {
  DiagSocket found;
  found.state = message.idiag_state;
  found.uid = message.idiag_uid;
  found.inode = message.idiag_inode;
  found.localPort = ntohs(message.id.idiag_sport);
  found.remotePort = ntohs(message.id.idiag_dport);
  return found;
}

// Sends one request and hands every socket of the kernel's answer to take. dump: the answer may
// span several datagrams and ends with NLMSG_DONE; else it is one message. The error the kernel
// answered with goes to *kernelError (ENOENT: no such socket) with false; false with why
// for anything else that went wrong.
bool Ask(const inet_diag_req_v2& request, bool dump, const std::function<void(const inet_diag_msg&)>& take,
         int& kernelError, std::string& why) {
  kernelError = 0;
  UniqueFd fd = OpenDiagSocket(why);
  if (!fd.IsValid()) return false;
  static std::atomic<uint32_t> nextSequence{1};
  const uint32_t sequence = nextSequence.fetch_add(1);
  struct {
    nlmsghdr head;
    inet_diag_req_v2 body;
  } message{};
  message.head.nlmsg_len = sizeof message;
  message.head.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  message.head.nlmsg_flags = static_cast<uint16_t>(NLM_F_REQUEST | (dump ? NLM_F_DUMP : 0));
  message.head.nlmsg_seq = sequence;
  message.body = request;
  if (::send(fd.Get(), &message, sizeof message, 0) != static_cast<ssize_t>(sizeof message)) {
    why = "the kernel's socket diagnostics cannot be asked: " + ErrorText(errno);
    return false;
  }
  // nlmsghdr-aligned room for the answers.
  std::vector<uint64_t> room(kAnswerBytes / sizeof(uint64_t));
  for (;;) {
    pollfd ready{fd.Get(), POLLIN, 0};
    const int polled = ::poll(&ready, 1, kAnswerWaitMs);
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) {
      why = "the kernel's socket diagnostics did not answer";
      return false;
    }
    sockaddr_nl sender{};
    iovec part{room.data(), room.size() * sizeof(uint64_t)};
    msghdr header{};
    header.msg_name = &sender;
    header.msg_namelen = sizeof sender;
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    const ssize_t got = ::recvmsg(fd.Get(), &header, MSG_DONTWAIT);
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      why = "the kernel's socket diagnostics cannot be read: " + ErrorText(errno);
      return false;
    }
    if ((header.msg_flags & MSG_TRUNC) != 0) {
      why = "an answer of the kernel's socket diagnostics did not fit";
      return false;
    }
    // Only the kernel speaks as sender 0.
    if (header.msg_namelen != sizeof sender || sender.nl_pid != 0) continue;
    int left = static_cast<int>(got);
    for (const nlmsghdr* head = reinterpret_cast<const nlmsghdr*>(room.data()); NLMSG_OK(head, left);
         head = NLMSG_NEXT(head, left)) {
      if (head->nlmsg_seq != sequence) continue;
      if (head->nlmsg_type == NLMSG_DONE) return true;
      if (head->nlmsg_type == NLMSG_ERROR) {
        if (head->nlmsg_len < NLMSG_LENGTH(sizeof(nlmsgerr))) {
          why = "the kernel's socket diagnostics answered a short error";
          return false;
        }
        nlmsgerr error{};
        std::memcpy(&error, NLMSG_DATA(head), sizeof error);
        kernelError = error.error < 0 ? -error.error : error.error;
        why = "the kernel's socket diagnostics answered: " + ErrorText(kernelError);
        return false;
      }
      if (head->nlmsg_type != SOCK_DIAG_BY_FAMILY) continue;
      if (head->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg))) {
        why = "the kernel's socket diagnostics answered a short record";
        return false;
      }
      inet_diag_msg found{};
      std::memcpy(&found, NLMSG_DATA(head), sizeof found);
      take(found);
      if (!dump) return true;
    }
  }
}

// Whether a listener takes links to the IPv4 address (network order): bound to it or to any, as
// IPv4, or as IPv6 to any or to the mapped address.
bool TakesLinksTo(const inet_diag_msg& listener, uint32_t address) {
  const uint32_t* bound = listener.id.idiag_src;
  if (listener.idiag_family == AF_INET) return bound[0] == address || bound[0] == htonl(INADDR_ANY);
  if (listener.idiag_family != AF_INET6 || bound[0] != 0 || bound[1] != 0) return false;
  if (bound[2] == 0) return bound[3] == 0;
  return bound[2] == htonl(0xFFFF) && (bound[3] == address || bound[3] == htonl(INADDR_ANY));
}

}  // namespace

LocalPeer JudgeLocalPeer(const DiagSocket& other, const std::vector<uint32_t>& listenerOwners, uint32_t ownUid) {
  if (other.inode != 0) return other.uid == ownUid ? LocalPeer::kOwnUser : LocalPeer::kOtherUser;
  // Not accepted yet: whoever can listen there takes it.
  if (listenerOwners.empty()) return LocalPeer::kNobody;
  for (const uint32_t uid : listenerOwners) {
    if (uid != ownUid) return LocalPeer::kOtherUser;
  }
  return LocalPeer::kOwnUser;
}

std::optional<DiagSocket> FindLocalPeer(int fd, std::string& why) {
  sockaddr_in own{};
  sockaddr_in other{};
  socklen_t ownSize = sizeof own;
  socklen_t otherSize = sizeof other;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&own), &ownSize) != 0 ||
      ::getpeername(fd, reinterpret_cast<sockaddr*>(&other), &otherSize) != 0) {
    why = "the link has no ends: " + ErrorText(errno);
    return std::nullopt;
  }
  if (own.sin_family != AF_INET || other.sin_family != AF_INET) {
    why = "the link is not an IPv4 link";
    return std::nullopt;
  }
  // The socket that would take a packet from this end: the accepted link, or the one waiting to
  // be. The kernel looks the four-tuple up among the IPv6 sockets that take IPv4 links too.
  inet_diag_req_v2 request = TcpRequest(AF_INET, ~0U);
  request.id.idiag_sport = other.sin_port;
  request.id.idiag_dport = own.sin_port;
  request.id.idiag_src[0] = other.sin_addr.s_addr;
  request.id.idiag_dst[0] = own.sin_addr.s_addr;
  std::optional<DiagSocket> found;
  int kernelError = 0;
  const bool answered = Ask(
      request, false, [&](const inet_diag_msg& message) { found = FromMessage(message); }, kernelError, why);
  // A listener found in the link's place is no end of this link.
  if (found && found->localPort == ntohs(other.sin_port) && found->remotePort == ntohs(own.sin_port)) return found;
  if (!answered && kernelError != ENOENT) return std::nullopt;
  why = "no socket of this machine holds the other end of the link to " + AddressText(other);
  return std::nullopt;
}

std::optional<std::vector<uint32_t>> ListenerOwners(const sockaddr_in& address, std::string& why) {
  std::vector<uint32_t> owners;
  for (const int family : {AF_INET, AF_INET6}) {
    int kernelError = 0;
    const bool answered = Ask(
        TcpRequest(static_cast<uint8_t>(family), 1U << TCP_LISTEN), true,
        [&](const inet_diag_msg& listener) {
          if (listener.id.idiag_sport != address.sin_port || !TakesLinksTo(listener, address.sin_addr.s_addr)) return;
          if (std::find(owners.begin(), owners.end(), listener.idiag_uid) == owners.end()) {
            owners.push_back(listener.idiag_uid);
          }
        },
        kernelError, why);
    if (!answered) return std::nullopt;
  }
  return owners;
}

bool ConfirmLocalPeerIsOwnUser(int fd, std::string& why) {
  sockaddr_in other{};
  socklen_t size = sizeof other;
  const std::string where =
      ::getpeername(fd, reinterpret_cast<sockaddr*>(&other), &size) == 0 && other.sin_family == AF_INET
          ? AddressText(other)
          : std::string("the other end");
  std::string lookup;
  const std::optional<DiagSocket> found = FindLocalPeer(fd, lookup);
  std::optional<std::vector<uint32_t>> listeners = std::vector<uint32_t>{};
  if (found && found->inode == 0) listeners = ListenerOwners(other, lookup);
  if (!found || !listeners) {
    why = "whose program holds " + where + " cannot be learnt (" + lookup + ")";
    return false;
  }
  const uint32_t ownUid = ::geteuid();
  switch (JudgeLocalPeer(*found, *listeners, ownUid)) {
    case LocalPeer::kOwnUser:
      return true;
    case LocalPeer::kOtherUser: {
      uint32_t holder = found->uid;
      for (const uint32_t uid : *listeners) {
        if (uid != ownUid) holder = uid;
      }
      why = where + " is held by a program of " + OwnerText(holder) + ", not of this user";
      return false;
    }
    case LocalPeer::kNobody:
      break;
  }
  why = "nobody takes the link to " + where + " any more";
  return false;
}

std::string OwnerText(uint32_t uid) {
  const std::string name = platform::UserName(uid);
  const std::string number = "uid " + std::to_string(uid);
  return name == number ? name : "user " + name + " (" + number + ")";
}

}  // namespace net
