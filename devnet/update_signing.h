#pragma once
// Ed25519 signing of update file lists, for the stand-in version server and the tests. Keys are
// Base64 texts of the raw 32-byte private key (its seed) or public key.

#include <string>

// The stand-in version server's private key. It lives here, with the stand-ins only; its public
// half is the service's built-in default (a real deployment sets its own key pair).
extern const char kStandInVersionKey[];

// A new random private key; empty when none could be made.
std::string NewUpdateSigningKey();
// The public key of a private key; empty for a malformed key.
std::string UpdatePublicKeyOf(const std::string& privateKeyBase64);
// The Base64 signature of text; empty for a malformed key.
std::string SignUpdateText(const std::string& text, const std::string& privateKeyBase64);
