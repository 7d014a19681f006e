// A build for a target that has no signature library: the league cannot
// sign or trust anything, so every signature is refused.
#include "league/Ed25519.h"

namespace gyr::league {

bool SignaturesAvailable() { return false; }

std::optional<KeyPair> GenerateKeyPair(std::string& error) {
  error = "this build of gyrandor has no signature library (libgcrypt)";
  return std::nullopt;
}

std::optional<std::string> Sign(std::string_view, const KeyPair&, std::string& error) {
  error = "this build of gyrandor has no signature library (libgcrypt)";
  return std::nullopt;
}

bool Verify(std::string_view, std::string_view, std::string_view) { return false; }

}  // namespace gyr::league
