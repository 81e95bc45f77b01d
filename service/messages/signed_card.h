#pragma once
// The log-in card (176 bytes) that the user server issues and the ticket (44 bytes) made from it
// that every heartbeat carries. Both end in a 32-bit check value computed from the MD5 of the
// record and the card-check text; a validity flag beside the bytes says whether the record was
// signed here. The bytes are kept exactly as they travel, and the fields are read and written at
// their little-endian offsets.

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

// The check value of signed records under one card-check text; every signer and verifier of cards
// and tickets uses it. The owner makes one from its keys and hands it to them.
class CardCheck {
 public:
  explicit CardCheck(const std::string& checkText);

  // The check value of a record of n bytes whose last four bytes (the check field) are taken as
  // 0: the XOR of the four words of its MD5, scrambled with key words from the MD5 of the
  // card-check text.
  uint32_t ValueOf(const uint8_t* record, size_t n) const;

 private:
  uint32_t k1_;
  uint32_t k2_;
};

// The bytes of a signed record with its check value in the last four bytes.
template <size_t N>
class SignedRecord {
 public:
  static constexpr size_t kSize = N;
  using Bytes = std::array<uint8_t, N>;

  // All bytes and the validity flag become 0.
  void Clear();
  std::string ToBase64() const;
  // 0 when the text decodes to exactly N bytes, which replace the record and clear the validity
  // flag; otherwise 1, leaving the record as it was.
  int FromBase64(const std::string& text);
  // True when the stored check value is the one the record's bytes give (what a verifier asks).
  bool HasValidCheck(const CardCheck& check) const;

  bool IsValid() const { return valid_; }
  const Bytes& GetBytes() const { return bytes_; }
  uint32_t Check() const { return GetU32(N - 4); }

 protected:
  // Sets the check field to the check value of the other bytes and marks the record valid.
  void SignCheck(const CardCheck& check);

  uint32_t GetU32(size_t offset) const;
  uint16_t GetU16(size_t offset) const;
  std::string GetText(size_t offset, size_t width) const;
  void SetU32(size_t offset, uint32_t value);
  void SetU16(size_t offset, uint16_t value);
  // Writes at most width - 1 bytes of text and zero-fills the rest of the field.
  void SetText(size_t offset, size_t width, const std::string& text);

  Bytes bytes_{};
  bool valid_ = false;
};

class SignedCard : public SignedRecord<176> {
 public:
  // Unscrambles (or scrambles) the 176 bytes in place with the key text; returns a copy.
  Bytes FromScrambledText(const std::string& keyText);
  // Sets expiry to now (wall seconds) + 360,000 seconds (100 hours) and the check value under
  // check; returns a copy.
  Bytes Sign(const CardCheck& check, time_t now);

  std::string Nickname() const { return GetText(0, 24); }
  uint32_t UserId() const { return GetU32(24); }
  std::string Email() const { return GetText(28, 128); }
  uint32_t Ip() const { return GetU32(156); }  // host-order IPv4 number
  uint16_t Port() const { return GetU16(160); }
  uint16_t Level() const { return GetU16(162); }
  uint32_t Points() const { return GetU32(164); }
  uint32_t Expiry() const { return GetU32(168); }

  void SetNickname(const std::string& text) { SetText(0, 24, text); }
  void SetUserId(uint32_t value) { SetU32(24, value); }
  void SetEmail(const std::string& text) { SetText(28, 128, text); }
  void SetIp(uint32_t value) { SetU32(156, value); }
  void SetPort(uint16_t value) { SetU16(160, value); }
  void SetLevel(uint16_t value) { SetU16(162, value); }
  void SetPoints(uint32_t value) { SetU32(164, value); }
  void SetExpiry(uint32_t value) { SetU32(168, value); }
};

class CardTicket : public SignedRecord<44> {
 public:
  // Takes nickname, user id, IP, port, level and expiry from the card; the check becomes 0 and
  // the ticket counts as unsigned until Sign.
  void CopyFromCard(const SignedCard& card);
  // Sets the check value (the expiry stays as copied); returns a copy of the 44 bytes.
  Bytes Sign(const CardCheck& check);

  std::string Nickname() const { return GetText(0, 24); }
  uint32_t UserId() const { return GetU32(24); }
  uint32_t Ip() const { return GetU32(28); }
  uint16_t Port() const { return GetU16(32); }
  uint16_t Level() const { return GetU16(34); }
  uint32_t Expiry() const { return GetU32(36); }
};

extern template class SignedRecord<176>;
extern template class SignedRecord<44>;
