#pragma once
// The checks that stand between a download and an installation: the version server signs its
// list of update files (names, sizes and SHA-256 digests) with Ed25519, the service holds the
// matching public key, and every file must match the list before anything is installed.

#include <string>
#include <string_view>

// The setting holding the version server's public key: Base64 of the 32-byte Ed25519 key.
extern const char kUpdateKeySetting[];

// The public key used while the setting is empty. It belongs to the local network's stand-in
// version server (whose private key lives only with the stand-ins, never in the service); a real
// deployment sets its own version server's key in the setting.
extern const char kBuiltInUpdatePublicKey[];

// A plain file name: one or more of A-Z a-z 0-9 . _ -, at most 255 characters, and neither "."
// nor "..". Update files are written under "Update/" by this name and named in commands.
bool IsPlainUpdateFileName(const std::string& name);

// True when signatureBase64 (64 bytes) is the Ed25519 signature of text under publicKeyBase64
// (32 bytes). False for anything malformed.
bool VerifyUpdateSignature(const std::string& text, const std::string& signatureBase64,
                           const std::string& publicKeyBase64);

// The SHA-256 of bytes as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);
// The same of a file's bytes; "" when it cannot be read.
std::string FileSha256Hex(const std::string& gbkPath);
