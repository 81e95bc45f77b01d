#pragma once
// Whose program holds the other end of a TCP link on this machine, as Linux tells it through the
// socket diagnostics of netlink (NETLINK_SOCK_DIAG). A client that hands a local server a secret
// (the command link's cookie) first makes sure that the socket which took its link is its own
// user's: any local user may listen on a loopback port that happens to be free, and would be
// handed the secret otherwise.
//
// A socket's owner is the user who made it; for an accepted link, the user whose program accepted
// it. A link that waits to be accepted (the server takes one link at a time, or has not come to it
// yet) has no program yet, and older kernels name root for it: it is judged by the listeners that
// can take it. Only one user's sockets can listen on an address and port at once (the kernel
// refuses a bind that overlaps another user's listener), and a waiting link goes with its
// listener when that closes, so a link waiting for this user's listener reaches this user only.
//
// The kernel is asked on a netlink socket connected to it, and only its answers (sender 0) to the
// request's own sequence number are read, so no other program can answer in its place.

#include <netinet/in.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace net {

// What the kernel tells of one TCP socket.
struct DiagSocket {
  uint8_t state = 0;        // TCP state: 1 established, 10 listening, ...
  uint32_t uid = 0;         // the owner
  uint32_t inode = 0;       // 0 while no program holds the socket (not accepted yet, or let go)
  uint16_t localPort = 0;   // host order
  uint16_t remotePort = 0;  // host order
};

enum class LocalPeer {
  kOwnUser,    // a program of this user holds it, or its listener is this user's
  kOtherUser,  // a program of another user holds it, or a listener that can take it is another user's
  kNobody,     // nobody has accepted it and no listener can take it any more
};

// The verdict for a client that runs as ownUid on the socket at the other end of its link and, for
// a link not accepted yet, on the owners of the listeners that can take it.
LocalPeer JudgeLocalPeer(const DiagSocket& other, const std::vector<uint32_t>& listenerOwners, uint32_t ownUid);

// The socket at the other end of the connected IPv4 TCP socket fd (where it is on this machine).
// Nothing, with why (one line), when the kernel cannot be asked or knows no such socket.
std::optional<DiagSocket> FindLocalPeer(int fd, std::string& why);

// The owners (uids, each once, in the order found) of the TCP sockets of this machine that listen
// for links to the IPv4 address: at that address or at any, as IPv4, or as IPv6 at any or at the
// mapped address. Empty when none does; nothing, with why, when the kernel cannot be asked.
std::optional<std::vector<uint32_t>> ListenerOwners(const sockaddr_in& address, std::string& why);

// Whether the program at the other end of the connected IPv4 TCP socket fd runs as this process's
// user (its effective uid): the one that accepted the link, or else the listeners that can take
// it. False, with why (one line without a line end, naming the address, and the user where
// another one holds it), when it is another user's, nobody's, or that cannot be learnt. Nothing is
// sent or read on fd.
bool ConfirmLocalPeerIsOwnUser(int fd, std::string& why);

// "user NAME (uid N)", for lines that tell who holds something.
std::string OwnerText(uint32_t uid);

}  // namespace net
