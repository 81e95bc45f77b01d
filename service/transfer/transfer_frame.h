#pragma once
// Transfer frames: every message on a transfer link between a downloader and a peer's file
// server. A frame is a 32-bit type, a 32-bit body length and the body (all little-endian), carried
// as the payload of one length frame. Receivers look only at the first byte of the type.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "service/transfer/transfer_block.h"

enum TransferFrameType : uint8_t {
  kFrameAccept = 1,          // uploader -> downloader, no body
  kFrameRefuse = 2,          // uploader -> downloader, no body
  kFrameError = 3,           // code, zero-ended text
  kFrameBlock = 4,           // the block record
  kFrameValue = 5,           // 32-bit value
  kFrameFileSize = 6,        // size low word, size high word
  kFrameClose = 7,           // downloader -> uploader, no body
  kFrameClientInfo = 16,     // check word, user id
  kFrameRequestFile = 17,    // zero-ended remote path
  kFrameRequestBlocks = 18,  // first block, last block (inclusive)
  kFrameStop = 19,           // downloader -> uploader, no body
  kFrameAskValue = 20,       // downloader -> uploader, no body
};

constexpr uint32_t kFrameHeadSize = 8;
constexpr uint32_t kBlockFrameSize = kFrameHeadSize + kBlockRecordSize;  // 60,020

// Error codes of ERROR frames: 1 and 2 ask the downloader to queue again, 6 fails the source.
constexpr uint32_t kErrorTooManyFiles = 1;
constexpr uint32_t kErrorTooManyBytes = 2;
constexpr uint32_t kErrorFile = 6;
// Their texts (GBK).
const std::string& TooManyFilesText();   // "You have downloaded too many files, please queue again!"
const std::string& TooManyBytesText();   // "You have downloaded too many bytes, please queue again!"
const std::string& NoSuchFileText();     // "没有这个文件"
const std::string& ReadFileErrorText();  // "读取文件错误"
const std::string& ServerClosedText();   // "服务器主动断开连接"

// A whole outgoing frame, head included, ready for a connection's outgoing queue.
struct OutFrame {
  std::unique_ptr<char[]> data;
  uint32_t length = 0;
};

// A frame with an empty body: ACCEPT, REFUSE, CLOSE, STOP, ASK_VALUE.
OutFrame MakeBareFrame(TransferFrameType type);
OutFrame MakeCloseFrame();
OutFrame MakeStopFrame();
OutFrame MakeClientInfoFrame(uint32_t checkWord, uint32_t userId);
// The remote path and its terminating zero byte.
OutFrame MakeRequestFileFrame(const std::string& path);
OutFrame MakeRequestBlocksFrame(uint32_t first, uint32_t last);
OutFrame MakeFileSizeFrame(uint32_t sizeLow, uint32_t sizeHigh);
// The code, the text and its terminating zero byte.
OutFrame MakeErrorFrame(uint32_t code, const std::string& text);
OutFrame MakeValueFrame(uint32_t value);
// Body length + 8, read from a frame's head: the length handed to the length frame.
uint32_t FrameSize(const char* frame);
// The bytes of a BLOCK frame before its data: frame head, block number, byte count.
constexpr uint32_t kBlockFrameHeadSize = kFrameHeadSize + 8;
// Writes those kBlockFrameHeadSize bytes.
void FillBlockHead(char* head, uint32_t number, uint32_t count);
// Writes the head and the record fields of a BLOCK frame into a buffer of kBlockFrameSize bytes
// (the spare bytes after the data zero); the data part is left as it is.
void FillBlockFrameHead(char* frame, uint32_t number, uint32_t count);

// A received frame, viewed in place.
struct TransferFrameView {
  uint8_t type = 0;
  const uint8_t* body = nullptr;
  uint32_t bodyLength = 0;
};

// False when the payload is shorter than a head or its length is not 8 + the body length.
bool ParseTransferFrame(const char* payload, size_t length, TransferFrameView& frame);
// Body readers: false when the body does not hold the fields.
bool ReadErrorBody(const TransferFrameView& frame, uint32_t& code, std::string& text);
bool ReadValueBody(const TransferFrameView& frame, uint32_t& value);
bool ReadFileSizeBody(const TransferFrameView& frame, uint32_t& sizeLow, uint32_t& sizeHigh);
bool ReadClientInfoBody(const TransferFrameView& frame, uint32_t& checkWord, uint32_t& userId);
bool ReadRequestFileBody(const TransferFrameView& frame, std::string& path);
bool ReadRequestBlocksBody(const TransferFrameView& frame, uint32_t& first, uint32_t& last);
// The record points into the frame; false when the byte count is above 60,000 or the body does
// not hold that many data bytes. Whether the count fits the file is the writer's check.
bool ReadBlockBody(const TransferFrameView& frame, BlockRecord& record);
