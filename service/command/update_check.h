#pragma once
// The checks that stand between a download and an installation: the version server signs the
// version it offers together with its list of update files (names, sizes and SHA-256 digests)
// with Ed25519, the service holds the matching public key, every file must match the list before
// anything is installed, and only a version newer than the installed one is taken.

#include <string>
#include <string_view>

#include "service/foundation/installed_version.h"

// The setting holding the version server's public key: Base64 of the 32-byte Ed25519 key. There
// is no built-in key: while the setting is empty or unreadable every update is refused.
extern const char kUpdateKeySetting[];

// True when the text is the Base64 of a 32-byte Ed25519 public key.
bool IsUsableUpdateKey(const std::string& publicKeyBase64);

// The text that the version server signs for an update: the element "UpVers" holding the offered
// version, then the value of "Files". A list signed for one version does not verify for another.
std::string UpdateSignedText(const std::string& version, const std::string& fileList);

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
