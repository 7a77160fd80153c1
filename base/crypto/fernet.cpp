/*
 * Fernet tokens built and checked with OpenSSL. Keys decodes the 32-byte key and splits it into an
 * HMAC half and an AES half, which mac_of and aes_cbc use. Encryption lays out the version byte,
 * an 8-byte big-endian time stamp, the IV and the ciphertext, appends HMAC-SHA256 over all of
 * that, and Base64-encodes the result URL-safe. Decryption decodes leniently, checks version and
 * length, compares the MAC in constant time, and only then decrypts and strips the padding. A bad
 * token gives nullopt, while a bad key throws.
 */
#include "base/crypto/fernet.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <array>
#include <ctime>
#include <memory>
#include <stdexcept>

#include "base/crypto/base64.h"

namespace sf9::base {
namespace {

constexpr unsigned char kVersion = 0x80;
constexpr std::size_t kStampSize = 8;
constexpr std::size_t kIvSize = 16;
constexpr std::size_t kBlock = 16;
constexpr std::size_t kMacSize = 32;
// Version, stamp and IV make 25 bytes before the ciphertext.
constexpr std::size_t kHeadSize = 1 + kStampSize + kIvSize;

// The two halves of a Fernet key, wiped when they go out of scope.
class Keys {
 public:
  // The key is decoded leniently, like tokens; the first 16 bytes sign and the last 16 encrypt.
  // The decoded copy is wiped on both the error path and the success path.
  explicit Keys(std::string_view key) {
    auto raw = base64_decode_lenient(key);
    if (!raw || raw->size() != 32) {
      if (raw) OPENSSL_cleanse(raw->data(), raw->size());
      throw std::invalid_argument("Fernet key must be 32 url-safe base64-encoded bytes.");
    }
    std::copy(raw->begin(), raw->begin() + 16, signing_.begin());
    std::copy(raw->begin() + 16, raw->end(), encryption_.begin());
    OPENSSL_cleanse(raw->data(), raw->size());
  }
  ~Keys() {
    OPENSSL_cleanse(signing_.data(), signing_.size());
    OPENSSL_cleanse(encryption_.data(), encryption_.size());
  }
  // Without copies the halves live in one object and are wiped once, in its destructor.
  Keys(const Keys&) = delete;
  Keys& operator=(const Keys&) = delete;

  const unsigned char* signing() const { return signing_.data(); }
  const unsigned char* encryption() const { return encryption_.data(); }

 private:
  std::array<unsigned char, 16> signing_{};
  std::array<unsigned char, 16> encryption_{};
};

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

const unsigned char* bytes_of(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

std::array<unsigned char, kMacSize> mac_of(const Keys& keys, std::string_view signed_part) {
  std::array<unsigned char, kMacSize> mac{};
  unsigned int len = 0;
  // Only the 16 signing bytes key the HMAC; a failed call or a length other than 32 throws rather
  // than return a short MAC.
  if (HMAC(EVP_sha256(), keys.signing(), 16, bytes_of(signed_part), signed_part.size(), mac.data(), &len) ==
          nullptr ||
      len != kMacSize)
    throw std::runtime_error("HMAC-SHA256 failed");
  return mac;
}

// AES-128-CBC with PKCS7 padding. Encrypting cannot fail on good input, so a
// failure there is the library's; decrypting answers nothing for bad padding.
std::optional<std::string> aes_cbc(const Keys& keys, std::string_view iv, std::string_view input, bool encrypt) {
  CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, keys.encryption(), bytes_of(iv),
                                encrypt ? 1 : 0) != 1)
    throw std::runtime_error("AES-128-CBC could not be set up");
  // One block of headroom, since PKCS7 adds 1 to 16 bytes: 5 bytes of text encrypt to 16, and 16
  // bytes to 32.
  std::string out(input.size() + kBlock, '\0');
  int n = 0, tail = 0;
  auto* dst = reinterpret_cast<unsigned char*>(out.data());
  if (EVP_CipherUpdate(ctx.get(), dst, &n, bytes_of(input), static_cast<int>(input.size())) != 1)
    throw std::runtime_error("AES-128-CBC failed");
  // When decrypting, Final checks the padding; on failure the partly decrypted bytes are wiped
  // before nothing is returned.
  if (EVP_CipherFinal_ex(ctx.get(), dst + n, &tail) != 1) {
    if (encrypt) throw std::runtime_error("AES-128-CBC failed");
    OPENSSL_cleanse(out.data(), out.size());
    return std::nullopt;
  }
  // Trims the headroom to what Update and Final actually wrote.
  out.resize(static_cast<std::size_t>(n + tail));
  return out;
}

}  // namespace

std::string fernet_encrypt_at(std::string_view key, std::string_view plaintext, std::uint64_t time,
                              std::string_view iv) {
  if (iv.size() != kIvSize) throw std::invalid_argument("a Fernet IV is 16 bytes");
  const Keys keys(key);
  std::string token;
  token.reserve(kHeadSize + plaintext.size() + kBlock + kMacSize);
  token += static_cast<char>(kVersion);
  // Most significant byte first, 8 bytes in all.
  for (int shift = 56; shift >= 0; shift -= 8) token += static_cast<char>(time >> shift & 0xFF);
  token += iv;
  // Dereferenced unchecked because aes_cbc throws, and never returns nothing, when encrypting.
  token += *aes_cbc(keys, iv, plaintext, true);
  // The MAC covers version, stamp, IV and ciphertext, everything written so far.
  const auto mac = mac_of(keys, token);
  token.append(reinterpret_cast<const char*>(mac.data()), mac.size());
  return base64_encode(token, Base64Alphabet::UrlSafe);
}

std::string fernet_encrypt(std::string_view key, std::string_view plaintext) {
  std::array<unsigned char, kIvSize> iv{};
  if (RAND_bytes(iv.data(), static_cast<int>(iv.size())) != 1)
    throw std::runtime_error("no random bytes for the Fernet IV");
  const auto now = static_cast<std::uint64_t>(std::time(nullptr));
  return fernet_encrypt_at(key, plaintext, now, std::string_view(reinterpret_cast<const char*>(iv.data()), iv.size()));
}

std::optional<std::string> fernet_decrypt(std::string_view key, std::string_view token) {
  const Keys keys(key);  // a bad key is the caller's fault, not the token's
  const auto data = base64_decode_lenient(token);
  // Too-short data and a wrong version byte are refused before any MAC work.
  if (!data || data->size() < 1 + kStampSize || static_cast<unsigned char>((*data)[0]) != kVersion)
    return std::nullopt;
  // Under 57 bytes (25 of header, 32 of MAC) there is no room for even an empty ciphertext.
  if (data->size() < kHeadSize + kMacSize) return std::nullopt;
  const std::string_view all(*data);
  const std::string_view signed_part = all.substr(0, all.size() - kMacSize);
  const auto expected = mac_of(keys, signed_part);
  // Compared in constant time: the mac is the only secret-dependent check.
  if (CRYPTO_memcmp(expected.data(), all.data() + signed_part.size(), kMacSize) != 0) return std::nullopt;
  const std::string_view ciphertext = signed_part.substr(kHeadSize);
  // Checked after the MAC, so a token with a valid MAC is still refused when its ciphertext is
  // empty or not whole blocks.
  if (ciphertext.empty() || ciphertext.size() % kBlock != 0) return std::nullopt;
  // The IV sits at bytes 9 to 24, just after the version and the stamp.
  return aes_cbc(keys, all.substr(1 + kStampSize, kIvSize), ciphertext, false);
}

}  // namespace sf9::base
