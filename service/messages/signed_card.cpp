/*
 * Fills, signs and checks fixed-size records that end in a keyed check value. A card is read from
 * Base64 or set field by field and then signed; a ticket takes its fields from a card and gets a
 * check value of its own. The check covers the bytes before it, so signing has to be the last
 * step: a field changed afterwards no longer matches the stored value.
 */
#include "service/messages/signed_card.h"

#include <algorithm>
#include <vector>

#include "common/md5.h"
#include "common/text_codec.h"

namespace {

// A card is good for 100 hours from its signing.
constexpr uint32_t kCardLifetimeSeconds = 360000;

}  // namespace

// Signer and verifier get the same check values only when both are built from the same text.
CardCheck::CardCheck(const std::string& checkText) {
  MD5Digest key;
  key.Compute(checkText.data(), checkText.size());
  k1_ = key.Word(0) ^ key.Word(3);
  k2_ = key.Word(1) ^ key.Word(2);
}

// n must be at least 4. Clearing the check field in a copy leaves the caller's record untouched
// and gives the same result whether or not a check is already stored.
uint32_t CardCheck::ValueOf(const uint8_t* record, size_t n) const {
  std::vector<uint8_t> copy(record, record + n);
  std::fill(copy.end() - 4, copy.end(), 0);
  MD5Digest digest;
  digest.Compute(copy.data(), copy.size());
  const uint32_t folded = digest.Word(0) ^ digest.Word(1) ^ digest.Word(2) ^ digest.Word(3);

  // The fixed byte order makes the result independent of the host: 0x11223344 is scrambled as 44
  // 33 22 11.
  uint8_t bytes[4] = {static_cast<uint8_t>(folded), static_cast<uint8_t>(folded >> 8),
                      static_cast<uint8_t>(folded >> 16), static_cast<uint8_t>(folded >> 24)};
  ScrambleBytes(bytes, sizeof(bytes), k1_, k2_);
  return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
         (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

template <size_t N>
void SignedRecord<N>::Clear() {
  bytes_.fill(0);
  valid_ = false;
}

template <size_t N>
std::string SignedRecord<N>::ToBase64() const {
  return Base64Encode(bytes_.data(), bytes_.size());
}

template <size_t N>
int SignedRecord<N>::FromBase64(const std::string& text) {
  // Decoding into a scratch buffer keeps a text of the wrong length from overwriting the record.
  std::vector<uint8_t> decoded(text.size() + 3);
  if (Base64Decode(text, decoded.data()) != N) return 1;
  std::copy_n(decoded.begin(), N, bytes_.begin());
  valid_ = false;
  return 0;
}

template <size_t N>
bool SignedRecord<N>::HasValidCheck(const CardCheck& check) const {
  return Check() == check.ValueOf(bytes_.data(), N);
}

template <size_t N>
void SignedRecord<N>::SignCheck(const CardCheck& check) {
  SetU32(N - 4, 0);
  SetU32(N - 4, check.ValueOf(bytes_.data(), N));
  valid_ = true;
}

template <size_t N>
uint32_t SignedRecord<N>::GetU32(size_t offset) const {
  return static_cast<uint32_t>(bytes_[offset]) | (static_cast<uint32_t>(bytes_[offset + 1]) << 8) |
         (static_cast<uint32_t>(bytes_[offset + 2]) << 16) | (static_cast<uint32_t>(bytes_[offset + 3]) << 24);
}

template <size_t N>
uint16_t SignedRecord<N>::GetU16(size_t offset) const {
  return static_cast<uint16_t>(bytes_[offset] | (bytes_[offset + 1] << 8));
}

template <size_t N>
std::string SignedRecord<N>::GetText(size_t offset, size_t width) const {
  const auto begin = bytes_.begin() + static_cast<std::ptrdiff_t>(offset);
  const auto end = begin + static_cast<std::ptrdiff_t>(width);
  // A field without a zero byte gives its full width.
  return std::string(begin, std::find(begin, end, 0));
}

template <size_t N>
void SignedRecord<N>::SetU32(size_t offset, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) bytes_[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

template <size_t N>
void SignedRecord<N>::SetU16(size_t offset, uint16_t value) {
  bytes_[offset] = static_cast<uint8_t>(value);
  bytes_[offset + 1] = static_cast<uint8_t>(value >> 8);
}

template <size_t N>
void SignedRecord<N>::SetText(size_t offset, size_t width, const std::string& text) {
  // In a 24-byte field a 30-byte text keeps 23 bytes, so a zero always remains for GetText to stop
  // at.
  const size_t used = std::min(text.size(), width - 1);
  const auto field = bytes_.begin() + static_cast<std::ptrdiff_t>(offset);
  std::fill(field, field + static_cast<std::ptrdiff_t>(width), 0);
  std::copy_n(text.begin(), used, field);
}

// The header declares these two sizes extern and the bodies are here, so another size needs its
// own line.
template class SignedRecord<176>;
template class SignedRecord<44>;

SignedCard::Bytes SignedCard::FromScrambledText(const std::string& keyText) {
  ScrambleWithTextKey(bytes_.data(), bytes_.size(), keyText);
  return bytes_;
}

SignedCard::Bytes SignedCard::Sign(const CardCheck& check, time_t now) {
  // The expiry must be in place before SignCheck, because the check covers it.
  SetExpiry(static_cast<uint32_t>(now) + kCardLifetimeSeconds);
  SignCheck(check);
  return bytes_;
}

void CardTicket::CopyFromCard(const SignedCard& card) {
  // The copied fields fill bytes 0 to 39, which leaves 40 to 43 for the check.
  Clear();
  SetText(0, 24, card.Nickname());
  SetU32(24, card.UserId());
  SetU32(28, card.Ip());
  SetU16(32, card.Port());
  SetU16(34, card.Level());
  SetU32(36, card.Expiry());
}

CardTicket::Bytes CardTicket::Sign(const CardCheck& check) {
  SignCheck(check);
  return bytes_;
}
