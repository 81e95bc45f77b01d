#pragma once
// The one place where the service and the desktop program open, connect, wait on, send to and
// read from sockets. Every wait runs until a Deadline and ends early when an optional keepRunning
// flag turns false; it is cut into real-time slices of at most 50 ms only where the flag must be
// looked at (a deadline that is not woken) or the clock may be stepped. What goes over a socket
// is the caller's own.

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>

#include <atomic>
#include <cstddef>

#include "common/net/deadline.h"
#include "common/net/unique_fd.h"

namespace net {

// An IPv4 socket of type (SOCK_STREAM, SOCK_DGRAM), close-on-exec, blocking or not; invalid (errno
// set) when none could be made.
UniqueFd OpenSocket(int type, bool blocking);

// Turns O_NONBLOCK off (blocking) or on; false when the mode could not be read or set.
bool SetBlocking(int fd, bool blocking);

// Waits until one of fds is ready, the deadline passes or *keepRunning turns false. >0 as poll,
// 0 when the time passed or the flag turned false, -1 on error with errno set (EINTR is retried).
// A deadline already passed returns 0 without looking at the descriptors.
int PollUntil(pollfd* fds, nfds_t count, const Deadline& deadline, const std::atomic<bool>* keepRunning = nullptr);
// PollUntil for one descriptor and the events (POLLIN, POLLOUT) it is waited for.
int WaitReady(int fd, short events, const Deadline& deadline, const std::atomic<bool>* keepRunning = nullptr);

// Connects fd to address, waiting for the connection until the deadline. A blocking socket is made
// non-blocking for the wait and blocking again afterwards. True when connected; false with errno
// ETIMEDOUT (the time passed), ECANCELED (the flag turned false) or the connection's own error.
bool ConnectWithDeadline(int fd, const sockaddr* address, socklen_t length, const Deadline& deadline,
                         const std::atomic<bool>* keepRunning = nullptr);
bool ConnectWithDeadline(int fd, const sockaddr_in& address, const Deadline& deadline,
                         const std::atomic<bool>* keepRunning = nullptr);

// Sends every byte, waiting for room before each send. False (errno set as for
// ConnectWithDeadline) when the deadline passed, the flag turned false or a send failed; how much
// went is then unknown.
bool SendAll(int fd, const void* data, size_t length, const Deadline& deadline,
             const std::atomic<bool>* keepRunning = nullptr);

// Waits for input until the deadline, then reads once (at most size bytes): the bytes read, 0
// when the peer closed, -1 (errno set as for ConnectWithDeadline) when the time passed, the flag
// turned false or the read failed.
ssize_t ReceiveWithDeadline(int fd, void* buffer, size_t size, const Deadline& deadline,
                            const std::atomic<bool>* keepRunning = nullptr);

}  // namespace net
