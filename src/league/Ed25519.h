// Ed25519 signatures for the league, from a well-kept library (libgcrypt):
// never cryptography of our own. A build for a target without the library
// has the league's commands but refuses to sign or verify anything.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gyr::league {

struct KeyPair {
  std::string secret;     // the 32-byte private seed
  std::string publicKey;  // the 32-byte public key
};

// False in a build without the signature library.
bool SignaturesAvailable();

std::optional<KeyPair> GenerateKeyPair(std::string& error);
// The 64-byte signature of message; nothing, and a reason, on failure.
std::optional<std::string> Sign(std::string_view message, const KeyPair& key, std::string& error);
// True only for a good signature of message by publicKey.
bool Verify(std::string_view message, std::string_view signature, std::string_view publicKey);

}  // namespace gyr::league
