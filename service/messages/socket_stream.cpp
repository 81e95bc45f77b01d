/*
 * Wraps a socket so that one call can move part of a buffer with a bounded wait. A handle is
 * created, Connect passes its socket to a stream, and TransferPBuf then works on that stream,
 * advancing the buffer's mark. The handle's blocking flag decides whether a transfer waits first.
 */
#include "service/messages/socket_stream.h"

#include <sys/socket.h>

#include <cstdio>

#include "common/log.h"
#include "common/net/net_io.h"

bool SocketHandle::CreateTcp() {
  socket_ = net::OpenSocket(SOCK_STREAM, true);
  blocking_ = true;
  return socket_.IsValid();
}

void SocketHandle::SetBlocking(bool flag) {
  // The flag is only a record of the last call, so the mode should be changed through this method;
  // TransferPBuf relies on it.
  blocking_ = flag;
  net::SetBlocking(socket_.Get(), flag);
}

std::unique_ptr<SocketStream> SocketStream::Connect(SocketHandle& handle, const NetAddress& address,
                                                    const platform::Clock& clock) {
  // The connect has no deadline of its own; the stream's wait time applies only to later waits.
  if (!net::ConnectWithDeadline(handle.Socket(), address.ToSockaddr(), net::Deadline::Never())) {
    LogFormat("connect to %s  failed ! socket error!\n", FormatNetAddress(address).c_str());
    return nullptr;
  }
  LogFormat("connect to %s succeed ! \n", FormatNetAddress(address).c_str());
  return std::make_unique<SocketStream>(std::make_unique<SocketHandle>(handle.Release()), clock);
}

int SocketStream::Wait(int direction) {
  // A wait time of zero or less becomes 0, which tests the socket without waiting.
  const int ready = net::WaitReady(handle_->Socket(), static_cast<short>(direction == 0 ? POLLOUT : POLLIN),
                                   net::Deadline::OnClock(clock_, waitMs_ > 0 ? waitMs_ : 0));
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
  // A blocking handle is switched for this one transfer, so the call after the wait cannot hang. A
  // handle that is already non-blocking skips the wait.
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
    // MSG_NOSIGNAL turns a write to a closed connection into an error result instead of a SIGPIPE.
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
  // On a TCP receive this is also how the peer's orderly close shows up.
  if (result == 0) return -3;
  if (result < 0) return static_cast<int>(result);
  const int moved = static_cast<int>(result);
  if (buffer.mark + moved > buffer.len) {
    LogFormat("invalid PBuf mark %d > PBuf.len=%d \n", buffer.mark + moved, buffer.len);
  } else {
    // A transfer may be partial: with len 1000 and mark 400, moving 300 bytes sets mark to 700 and
    // still returns 0, so the caller repeats until mark reaches len.
    buffer.mark += moved;
  }
  return 0;
}
