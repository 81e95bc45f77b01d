/*
 * Builds and reads the frames of the file transfer. A frame is a head of two 32-bit words, the
 * type and the body length, followed by the body. The Make functions collect a body and let Frame
 * put the head before it, while block frames are filled in place in the caller's buffer. On the
 * receiving side ParseTransferFrame comes first and checks the length, and the Read functions then
 * take the fields from the view it fills.
 */
#include "service/transfer/transfer_frame.h"

#include <cstring>
#include <vector>

#include "common/gbk_text.h"
#include "service/messages/byte_reader.h"
#include "service/messages/byte_writer.h"

namespace {

void PutU32At(char* out, uint32_t value) {
  // Lowest byte first, whatever the machine's own order: 60,012 (0xEA6C) becomes 6C EA 00 00.
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(value >> (8 * i));
}

uint32_t U32At(const char* in) {
  uint32_t value = 0;
  // The step through uint8_t matters where char is signed: a byte such as 0xEA would otherwise be
  // widened as a negative number and set all higher bits.
  for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(static_cast<uint8_t>(in[i])) << (8 * i);
  return value;
}

// Head and body in one new buffer.
OutFrame Frame(TransferFrameType type, const std::vector<uint8_t>& body) {
  OutFrame frame;
  frame.length = kFrameHeadSize + static_cast<uint32_t>(body.size());
  frame.data = std::make_unique<char[]>(frame.length);
  PutU32At(frame.data.get(), type);
  PutU32At(frame.data.get() + 4, static_cast<uint32_t>(body.size()));
  // An empty vector may give a null data pointer, which memcpy must not get even for 0 bytes.
  if (!body.empty()) std::memcpy(frame.data.get() + kFrameHeadSize, body.data(), body.size());
  return frame;
}

OutFrame TwoWordFrame(TransferFrameType type, uint32_t first, uint32_t second) {
  std::vector<uint8_t> body;
  ByteWriter writer(body);
  writer.PutU32(first);
  writer.PutU32(second);
  return Frame(type, body);
}

bool ReadTwoWords(const TransferFrameView& frame, uint32_t& first, uint32_t& second) {
  ByteReader reader(frame.body, frame.bodyLength);
  // Read into locals first, so that a body that is too short leaves the caller's values as they
  // were.
  uint32_t a = 0, b = 0;
  if (!reader.ReadU32(a) || !reader.ReadU32(b)) return false;
  first = a;
  second = b;
  return true;
}

}  // namespace

const std::string& TooManyFilesText() {
  static const std::string text = "You have downloaded too many files, please queue again!";
  return text;
}
const std::string& TooManyBytesText() {
  static const std::string text = "You have downloaded too many bytes, please queue again!";
  return text;
}
const std::string& NoSuchFileText() { return GBK("没有这个文件"); }
const std::string& ReadFileErrorText() { return GBK("读取文件错误"); }
const std::string& ServerClosedText() { return GBK("服务器主动断开连接"); }

OutFrame MakeBareFrame(TransferFrameType type) { return Frame(type, {}); }
OutFrame MakeCloseFrame() { return MakeBareFrame(kFrameClose); }
OutFrame MakeStopFrame() { return MakeBareFrame(kFrameStop); }

OutFrame MakeClientInfoFrame(uint32_t checkWord, uint32_t userId) {
  return TwoWordFrame(kFrameClientInfo, checkWord, userId);
}

OutFrame MakeRequestFileFrame(const std::string& path) {
  std::vector<uint8_t> body;
  ByteWriter writer(body);
  writer.PutText(path);
  // The closing zero byte is what ReadRequestFileBody looks for to find the end of the path.
  writer.PutU8(0);
  return Frame(kFrameRequestFile, body);
}

OutFrame MakeRequestBlocksFrame(uint32_t first, uint32_t last) {
  return TwoWordFrame(kFrameRequestBlocks, first, last);
}

OutFrame MakeFileSizeFrame(uint32_t sizeLow, uint32_t sizeHigh) {
  // The low half goes first: a file of 5,000,000,000 bytes is sent as 705,032,704 and 1.
  return TwoWordFrame(kFrameFileSize, sizeLow, sizeHigh);
}

OutFrame MakeErrorFrame(uint32_t code, const std::string& text) {
  std::vector<uint8_t> body;
  ByteWriter writer(body);
  writer.PutU32(code);
  writer.PutText(text);
  writer.PutU8(0);
  return Frame(kFrameError, body);
}

OutFrame MakeValueFrame(uint32_t value) {
  std::vector<uint8_t> body;
  ByteWriter writer(body);
  writer.PutU32(value);
  return Frame(kFrameValue, body);
}

// Takes the length from the frame's own head, so the caller must hand over a buffer whose head is
// already filled.
uint32_t FrameSize(const char* frame) { return U32At(frame + 4) + kFrameHeadSize; }

void FillBlockHead(char* head, uint32_t number, uint32_t count) {
  PutU32At(head, kFrameBlock);
  // The length is that of a full record even when the block is shorter. A last block of 1,000
  // bytes still announces 60,012, and just the count word says 1,000.
  PutU32At(head + 4, kBlockRecordSize);
  PutU32At(head + 8, number);
  PutU32At(head + 12, count);
}

void FillBlockFrameHead(char* frame, uint32_t number, uint32_t count) {
  FillBlockHead(frame, number, count);
  // Clears the 4 spare bytes at the end of the record, its bytes 60,008 to 60,011, so they carry
  // no leftovers of the buffer. The data between head and spare bytes is the caller's to fill.
  std::memset(frame + kFrameHeadSize + kBlockRecordSize - 4, 0, 4);
}

bool ParseTransferFrame(const char* payload, size_t length, TransferFrameView& frame) {
  if (payload == nullptr || length < kFrameHeadSize) return false;
  const uint32_t bodyLength = U32At(payload + 4);
  // The payload must be exactly one frame; missing and surplus bytes are both refused. Subtracting
  // from the length checked above cannot wrap, whereas adding the head size to a huge bodyLength
  // could.
  if (length - kFrameHeadSize != bodyLength) return false;
  // Just the lowest byte of the type word is used.
  frame.type = static_cast<uint8_t>(payload[0]);
  // The view points into the payload and copies nothing, so the payload must outlive it.
  frame.body = reinterpret_cast<const uint8_t*>(payload) + kFrameHeadSize;
  frame.bodyLength = bodyLength;
  return true;
}

bool ReadErrorBody(const TransferFrameView& frame, uint32_t& code, std::string& text) {
  ByteReader reader(frame.body, frame.bodyLength);
  uint32_t value = 0;
  // The code is required, the text is not: a body with fewer than 4 bytes fails and leaves both
  // outputs unchanged.
  if (!reader.ReadU32(value)) return false;
  std::string words;
  // A text without its zero byte is taken up to the end of the body.
  if (!reader.ReadZeroEndedText(words)) words = reader.ReadRestText();
  code = value;
  text.swap(words);
  return true;
}

bool ReadValueBody(const TransferFrameView& frame, uint32_t& value) {
  ByteReader reader(frame.body, frame.bodyLength);
  return reader.ReadU32(value);
}

bool ReadFileSizeBody(const TransferFrameView& frame, uint32_t& sizeLow, uint32_t& sizeHigh) {
  return ReadTwoWords(frame, sizeLow, sizeHigh);
}

bool ReadClientInfoBody(const TransferFrameView& frame, uint32_t& checkWord, uint32_t& userId) {
  return ReadTwoWords(frame, checkWord, userId);
}

bool ReadRequestFileBody(const TransferFrameView& frame, std::string& path) {
  ByteReader reader(frame.body, frame.bodyLength);
  return reader.ReadZeroEndedText(path);
}

bool ReadRequestBlocksBody(const TransferFrameView& frame, uint32_t& first, uint32_t& last) {
  return ReadTwoWords(frame, first, last);
}

bool ReadBlockBody(const TransferFrameView& frame, BlockRecord& record) {
  ByteReader reader(frame.body, frame.bodyLength);
  uint32_t number = 0, count = 0;
  if (!reader.ReadU32(number) || !reader.ReadU32(count)) return false;
  // The count comes from the sender, so it must fit both a block and the bytes that really follow.
  // In a full record 60,004 bytes remain after the two words, enough for 60,000 and the spare
  // ones.
  if (count > kBlockSize || count > reader.Remaining()) return false;
  record.number = number;
  record.count = count;
  // Points into the frame's body, so the record can be used just as long as the payload is kept.
  record.data = frame.body + reader.Position();
  return true;
}
