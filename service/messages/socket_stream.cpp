#include "service/messages/socket_stream.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "common/log.h"
#include "service/messages/clock_poll.h"

SocketHandle::~SocketHandle() {
  if (socket_ >= 0) close(socket_);
}

bool SocketHandle::CreateTcp() {
  if (socket_ >= 0) close(socket_);
  socket_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  blocking_ = true;
  return socket_ >= 0;
}

void SocketHandle::SetBlocking(bool flag) {
  blocking_ = flag;
  const int flags = fcntl(socket_, F_GETFL, 0);
  if (flags >= 0) fcntl(socket_, F_SETFL, flag ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK));
}

int SocketHandle::Release() {
  const int socket = socket_;
  socket_ = -1;
  return socket;
}

std::unique_ptr<SocketStream> SocketStream::Connect(SocketHandle& handle, const NetAddress& address) {
  const sockaddr_in native = address.ToSockaddr();
  int result = -1;
  do {
    result = connect(handle.Socket(), reinterpret_cast<const sockaddr*>(&native), sizeof(native));
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    LogFormat("connect to %s  failed ! socket error!\n", FormatNetAddress(address).c_str());
    return nullptr;
  }
  LogFormat("connect to %s succeed ! \n", FormatNetAddress(address).c_str());
  return std::make_unique<SocketStream>(std::make_unique<SocketHandle>(handle.Release()));
}

int SocketStream::Wait(int direction) {
  pollfd fd{handle_->Socket(), static_cast<short>(direction == 0 ? POLLOUT : POLLIN), 0};
  const int ready = ClockPoll(&fd, 1, waitMs_ > 0 ? waitMs_ : 0);
  if (ready > 0) return 0;
  if (ready == 0) return -2;
  return ready;
}

int TransferPBuf(SocketStream& stream, PBuf& buffer, int direction, int protocol, NetAddress* address) {
  if (buffer.len < 0 || static_cast<size_t>(buffer.len) > buffer.data.size() || buffer.mark < 0 ||
      buffer.mark > buffer.len || (protocol == 1 && address == nullptr) || direction < 0 || direction > 1) {
    return -1;
  }
  SocketHandle& handle = stream.Handle();
  const bool switched = handle.IsBlocking();
  if (switched) {
    handle.SetBlocking(false);
    const int wait = stream.Wait(direction);
    if (wait != 0) {
      handle.SetBlocking(true);
      return wait;
    }
  }
  char* data = buffer.data.data() + buffer.mark;
  const size_t length = static_cast<size_t>(buffer.len - buffer.mark);
  ssize_t result = -1;
  const int socket = handle.Socket();
  if (protocol == 0) {
    result = direction == 0 ? send(socket, data, length, MSG_NOSIGNAL) : recv(socket, data, length, 0);
  } else {
    sockaddr_in native = address->ToSockaddr();
    socklen_t size = sizeof(native);
    if (direction == 0) {
      result = sendto(socket, data, length, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&native), size);
    } else {
      result = recvfrom(socket, data, length, 0, reinterpret_cast<sockaddr*>(&native), &size);
      if (result >= 0) *address = NetAddress::FromSockaddr(native);
    }
  }
  if (switched) handle.SetBlocking(true);
  if (result == 0) return -3;
  if (result < 0) return static_cast<int>(result);
  const int moved = static_cast<int>(result);
  if (buffer.mark + moved > buffer.len) {
    LogFormat("invalid PBuf mark %d > PBuf.len=%d \n", buffer.mark + moved, buffer.len);
  } else {
    buffer.mark += moved;
  }
  return 0;
}
