#pragma once
// Length frames of the command link, over the network module: a 32-bit little-endian length,
// then the text and its terminating zero byte (counted in the length).

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/net/deadline.h"

// The whole frame of a text: length word, text, zero byte.
std::string FrameText(const std::string& text);
// The length word at the start of a frame.
uint32_t FrameLength(const unsigned char head[4]);
// Reads exactly size bytes; false when the deadline passed, keepRunning turned false, the peer
// closed or the read failed.
bool ReceiveExact(int fd, void* buffer, size_t size, const net::Deadline& deadline,
                  const std::atomic<bool>* keepRunning);
