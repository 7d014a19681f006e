// Ed25519 through libgcrypt's public-key interface: keys and signatures are
// s-expressions there; here they are the raw 32 and 64 bytes the league's
// files carry.
#include <gcrypt.h>

#include <mutex>

#include "league/Ed25519.h"
#include "league/LeagueFormat.h"

namespace gyr::league {
namespace {

constexpr std::size_t kPointSize = 32;

bool Initialise() {
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] {
    if (gcry_check_version("1.8.0") == nullptr) return;
    // The door keeps no long-lived secrets in memory worth locking; the
    // secure memory pool would only print warnings on a caller's screen.
    gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    ready = true;
  });
  return ready;
}

class Sexp {
 public:
  Sexp() = default;
  explicit Sexp(gcry_sexp_t s) : s_(s) {}
  ~Sexp() { gcry_sexp_release(s_); }
  Sexp(const Sexp&) = delete;
  Sexp& operator=(const Sexp&) = delete;
  gcry_sexp_t* Out() { return &s_; }
  gcry_sexp_t Get() const { return s_; }
  Sexp Find(const char* token) const {
    return Sexp(s_ ? gcry_sexp_find_token(s_, token, 0) : nullptr);
  }
  // The raw bytes of the value after the token, as in "(q #...#)".
  std::optional<std::string> Value() const {
    if (!s_) return std::nullopt;
    std::size_t size = 0;
    const char* data = gcry_sexp_nth_data(s_, 1, &size);
    if (data == nullptr) return std::nullopt;
    return std::string(data, size);
  }

 private:
  gcry_sexp_t s_ = nullptr;
};

// A point or scalar of exactly 32 bytes: libgcrypt may give a public point
// with the 0x40 prefix of its compact form, or a number with leading zeros cut.
std::optional<std::string> Exact32(std::optional<std::string> bytes) {
  if (!bytes) return std::nullopt;
  if (bytes->size() == kPointSize + 1 && (*bytes)[0] == 0x40) bytes->erase(0, 1);
  if (bytes->size() > kPointSize) return std::nullopt;
  return std::string(kPointSize - bytes->size(), '\0') + *bytes;
}

std::string ErrorText(gcry_error_t error) { return gcry_strerror(error); }

// What is signed is the SHA-512 digest of the file's body, not the body: an
// s-expression of libgcrypt holds at most 64 KiB, and a packet may be larger.
std::string Digest(std::string_view message) {
  std::string digest(64, '\0');
  gcry_md_hash_buffer(GCRY_MD_SHA512, digest.data(), message.data(), message.size());
  return digest;
}

}  // namespace

bool SignaturesAvailable() { return Initialise(); }

std::optional<KeyPair> GenerateKeyPair(std::string& error) {
  if (!Initialise()) {
    error = "the signature library is too old";
    return std::nullopt;
  }
  Sexp parameters;
  gcry_error_t e =
      gcry_sexp_build(parameters.Out(), nullptr, "(genkey (ecc (curve Ed25519) (flags eddsa)))");
  Sexp key;
  if (e == 0) e = gcry_pk_genkey(key.Out(), parameters.Get());
  if (e != 0) {
    error = "cannot make a key pair: " + ErrorText(e);
    return std::nullopt;
  }
  const Sexp secretPart = key.Find("private-key");
  auto d = Exact32(secretPart.Find("d").Value());
  auto q = Exact32(secretPart.Find("q").Value());
  if (!d || !q) {
    error = "cannot read the new key pair";
    return std::nullopt;
  }
  return KeyPair{*d, *q};
}

std::optional<std::string> Sign(std::string_view message, const KeyPair& key, std::string& error) {
  if (!Initialise()) {
    error = "the signature library is too old";
    return std::nullopt;
  }
  if (key.secret.size() != kPointSize || key.publicKey.size() != kPointSize) {
    error = "the key is damaged";
    return std::nullopt;
  }
  Sexp secret;
  gcry_error_t e = gcry_sexp_build(
      secret.Out(), nullptr, "(private-key (ecc (curve Ed25519) (flags eddsa) (q %b) (d %b)))",
      static_cast<int>(kPointSize), key.publicKey.data(), static_cast<int>(kPointSize),
      key.secret.data());
  const std::string digest = Digest(message);
  Sexp data;
  if (e == 0) {
    e = gcry_sexp_build(data.Out(), nullptr, "(data (flags eddsa) (hash-algo sha512) (value %b))",
                        static_cast<int>(digest.size()), digest.data());
  }
  Sexp signature;
  if (e == 0) e = gcry_pk_sign(signature.Out(), data.Get(), secret.Get());
  if (e != 0) {
    error = "cannot sign: " + ErrorText(e);
    return std::nullopt;
  }
  const auto r = Exact32(signature.Find("r").Value());
  const auto s = Exact32(signature.Find("s").Value());
  if (!r || !s) {
    error = "cannot read the signature";
    return std::nullopt;
  }
  // A signature that does not verify (a damaged key file) is never sent.
  if (!Verify(message, *r + *s, key.publicKey)) {
    error = "the private key does not match its public key";
    return std::nullopt;
  }
  return *r + *s;
}

bool Verify(std::string_view message, std::string_view signature, std::string_view publicKey) {
  if (!Initialise() || signature.size() != kSignatureSize || publicKey.size() != kPointSize) {
    return false;
  }
  Sexp key;
  gcry_error_t e =
      gcry_sexp_build(key.Out(), nullptr, "(public-key (ecc (curve Ed25519) (flags eddsa) (q %b)))",
                      static_cast<int>(kPointSize), publicKey.data());
  const std::string digest = Digest(message);
  Sexp data;
  if (e == 0) {
    e = gcry_sexp_build(data.Out(), nullptr, "(data (flags eddsa) (hash-algo sha512) (value %b))",
                        static_cast<int>(digest.size()), digest.data());
  }
  Sexp sig;
  if (e == 0) {
    e = gcry_sexp_build(sig.Out(), nullptr, "(sig-val (eddsa (r %b) (s %b)))",
                        static_cast<int>(kPointSize), signature.data(),
                        static_cast<int>(kPointSize), signature.data() + kPointSize);
  }
  return e == 0 && gcry_pk_verify(sig.Get(), data.Get(), key.Get()) == 0;
}

}  // namespace gyr::league
