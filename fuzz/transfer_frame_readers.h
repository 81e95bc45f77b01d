#pragma once
// Every transfer-frame reader of the service on one received payload: the frame head, then the
// body reader of its type, as the downloader and the upload session call them. For the fuzz
// target and for the tests that feed it prefixes, mutations and the seed corpus.

#include <cstddef>
#include <cstdint>
#include <string>

#include "service/transfer/transfer_frame.h"

// 1 when the frame and its body were accepted, else 0.
inline size_t FeedTransferFrameReaders(const uint8_t* data, size_t size) {
  TransferFrameView frame;
  if (!ParseTransferFrame(reinterpret_cast<const char*>(data), size, frame)) return 0;
  uint32_t a = 0, b = 0;
  std::string text;
  BlockRecord record;
  bool ok = false;
  switch (frame.type) {
    case kFrameError:
      ok = ReadErrorBody(frame, a, text);
      break;
    case kFrameBlock:
      ok = ReadBlockBody(frame, record);
      // Touch every data byte the record claims, so a record pointing past the frame shows.
      for (uint32_t i = 0; ok && i < record.count; ++i) a += record.data[i];
      break;
    case kFrameValue:
      ok = ReadValueBody(frame, a);
      break;
    case kFrameFileSize:
      ok = ReadFileSizeBody(frame, a, b);
      break;
    case kFrameClientInfo:
      ok = ReadClientInfoBody(frame, a, b);
      break;
    case kFrameRequestFile:
      ok = ReadRequestFileBody(frame, text);
      break;
    case kFrameRequestBlocks:
      ok = ReadRequestBlocksBody(frame, a, b);
      break;
    default:
      ok = true;
      break;  // frames without a body reader
  }
  return ok ? 1 : 0;
}
