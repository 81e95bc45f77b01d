/*
 * Makes Ed25519 keys and signatures with OpenSSL and passes them in and out as Base64 text.
 * PrivateKey turns a text back into a key for both the public key and the signature. Failures come
 * out as an empty string, which callers have to test for.
 */
#include "devnet/update_signing.h"

#include <openssl/evp.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "common/text_codec.h"

// Test key of the local network only: it signs what the stand-in version server offers.
const char kStandInVersionKey[] = "L2Q1SZt9hSXxuJTQG6+le17TxPJjSxHsT9Lf4DBxOqU=";

namespace {

constexpr size_t kKeyBytes = 32;

struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

Pkey PrivateKey(const std::string& base64) {
  // 32 bytes make 44 Base64 characters, the last one padding. Without padding 44 characters hold
  // 33 bytes, hence the size of the buffer; the check of the decoded length then refuses such a
  // key.
  if (base64.size() != 44 || !IsValidBase64(base64)) return nullptr;
  uint8_t raw[33];
  if (Base64Decode(base64, raw) != kKeyBytes) return nullptr;
  return Pkey(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, raw, kKeyBytes));
}

}  // namespace

std::string NewUpdateSigningKey() {
  Pkey key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
  uint8_t raw[kKeyBytes];
  // Goes in as the room in the buffer and comes back as the bytes written.
  size_t length = sizeof raw;
  if (!key || EVP_PKEY_get_raw_private_key(key.get(), raw, &length) != 1 || length != kKeyBytes) return {};
  return Base64Encode(raw, length);
}

std::string UpdatePublicKeyOf(const std::string& privateKeyBase64) {
  Pkey key = PrivateKey(privateKeyBase64);
  uint8_t raw[kKeyBytes];
  size_t length = sizeof raw;
  if (!key || EVP_PKEY_get_raw_public_key(key.get(), raw, &length) != 1 || length != kKeyBytes) return {};
  return Base64Encode(raw, length);
}

std::string SignUpdateText(const std::string& text, const std::string& privateKeyBase64) {
  Pkey key = PrivateKey(privateKeyBase64);
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> context(EVP_MD_CTX_new());
  // No digest is named, because Ed25519 does its own hashing.
  if (!key || !context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) return {};
  unsigned char signature[64];
  size_t length = sizeof signature;
  // The whole text goes in one call, as Ed25519 signing in OpenSSL does not take it piece by
  // piece.
  if (EVP_DigestSign(context.get(), signature, &length, reinterpret_cast<const unsigned char*>(text.data()),
                     text.size()) != 1) {
    return {};
  }
  return Base64Encode(signature, length);
}
