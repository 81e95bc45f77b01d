/*
 * Holds the checks an update is judged by: an Ed25519 signature over the version and file list, a
 * strict rule for file names, and SHA-256 digests of memory or of a file. UpdateSignedText builds
 * the text that VerifyUpdateSignature is to be given. A failure comes back as false or as an empty
 * string, without its cause. The OpenSSL objects are owned by smart pointers, so every early
 * return releases them.
 */
#include "service/command/update_check.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "common/text_codec.h"
#include "platform/file_system.h"

// SETSTRING refuses this key, because IsServerAddressKey lists the same name.
const char kUpdateKeySetting[] = "VerSvrPubKey";

namespace {

constexpr size_t kEd25519KeyBytes = 32;
constexpr size_t kEd25519SignatureBytes = 64;

// Decodes Base64 that must give exactly `bytes` bytes.
bool DecodeExactly(const std::string& text, size_t bytes, std::vector<uint8_t>& out) {
  if (text.empty() || !IsValidBase64(text)) return false;
  // Four characters give at most three bytes, so the room is set before decoding and padding only
  // makes it larger than needed: 44 characters reserve 33 bytes for a 32-byte key, and the resize
  // below drops the spare one.
  out.assign(text.size() / 4 * 3, 0);
  const size_t decoded = Base64Decode(text, out.data());
  if (decoded != bytes) return false;
  out.resize(bytes);
  return true;
}

struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using MdContext = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;

// Gives null both when the context cannot be made and when it cannot be started, so callers need a
// single test.
MdContext NewSha256() {
  MdContext context(EVP_MD_CTX_new());
  if (context && EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) context.reset();
  return context;
}

std::string FinishHex(EVP_MD_CTX* context) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context, digest, &length) != 1) return {};
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    // High half first: the byte 0xA7 becomes "a7", and the 32 bytes of a SHA-256 digest become 64
    // lowercase characters.
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 15];
  }
  return hex;
}

}  // namespace

// Takes the same decoding and key-building steps as VerifyUpdateSignature, so a key refused for
// its form here could not verify a signature there either.
bool IsUsableUpdateKey(const std::string& publicKeyBase64) {
  std::vector<uint8_t> key;
  if (!DecodeExactly(publicKeyBase64, kEd25519KeyBytes, key)) return false;
  std::unique_ptr<EVP_PKEY, PkeyFree> pkey(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size()));
  return pkey != nullptr;
}

// The signature covers these exact bytes, so the single LF and the order matter, and a list signed
// for one version does not verify with another.
std::string UpdateSignedText(const std::string& version, const std::string& fileList) {
  return "<UpVers>" + version + "</UpVers>\n" + fileList;
}

bool IsPlainUpdateFileName(const std::string& name) {
  // "." and ".." consist of permitted characters and would pass the loop, so they are refused by
  // name. The loop leaves no room for path separators, colons or spaces.
  if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
  for (char c : name) {
    const bool plain =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    if (!plain) return false;
  }
  return true;
}

bool VerifyUpdateSignature(const std::string& text, const std::string& signatureBase64,
                           const std::string& publicKeyBase64) {
  std::vector<uint8_t> key;
  std::vector<uint8_t> signature;
  if (!DecodeExactly(publicKeyBase64, kEd25519KeyBytes, key) ||
      !DecodeExactly(signatureBase64, kEd25519SignatureBytes, signature)) {
    return false;
  }
  std::unique_ptr<EVP_PKEY, PkeyFree> pkey(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size()));
  MdContext context(EVP_MD_CTX_new());
  // No digest is named because Ed25519 does its own hashing; it also needs the whole text in one
  // call, as below.
  if (!pkey || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) {
    return false;
  }
  // Only 1 means a match. Errors can be negative, which would count as true if the result were
  // used directly.
  return EVP_DigestVerify(context.get(), signature.data(), signature.size(),
                          reinterpret_cast<const unsigned char*>(text.data()), text.size()) == 1;
}

// Empty input still has a digest of 64 characters, so an empty result means failure and nothing
// else.
std::string Sha256Hex(std::string_view bytes) {
  MdContext context = NewSha256();
  if (!context || EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()) != 1) return {};
  return FinishHex(context.get());
}

std::string FileSha256Hex(const std::string& gbkPath) {
  FILE* file = platform::OpenFile(gbkPath, "rb");
  if (!file) return {};
  std::unique_ptr<FILE, int (*)(FILE*)> closer(file, &std::fclose);
  MdContext context = NewSha256();
  if (!context) return {};
  std::vector<char> buffer(65536);
  size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), file)) > 0) {
    if (EVP_DigestUpdate(context.get(), buffer.data(), n) != 1) return {};
  }
  // fread gives 0 at the end of the file and on an error alike; without this test a file read only
  // in part would get a digest as if it were whole.
  if (std::ferror(file)) return {};
  return FinishHex(context.get());
}
