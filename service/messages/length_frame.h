#pragma once
// Length frames: a 32-bit little-endian length, then that many payload bytes.

#include <cstdint>
#include <memory>

class FrameBufferPool;
class NetSocket;

// The largest payload a reader accepts.
constexpr uint32_t kMaxFrameLength = 0x1000000;

// Reads one frame. The payload length (> 0) with out holding length + 1 bytes (the extra one
// zero); 0 for a length field of 0 or below (out untouched); -1 on a short read, a length above
// kMaxFrameLength (refused before anything is allocated) or a short payload; -9999 when the
// receive of the length field was interrupted.
int ReadFrame(NetSocket& socket, std::unique_ptr<char[]>& out);
// The same, with a payload that fits the pool's buffers (its zero byte included) read into one of
// them; a longer one gets a buffer of its own, longer than the pool's.
int ReadFrame(NetSocket& socket, std::unique_ptr<char[]>& out, FrameBufferPool* pool);
// -1 unless the four length bytes went; otherwise the payload bytes sent.
int WriteFrame(NetSocket& socket, const void* buffer, uint32_t length);
