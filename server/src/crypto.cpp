/*
 * Hashes and checks passwords and makes session tokens, token digests and player ids with
 * libsodium. Every public function starts the library through ensureSodium before using it. The
 * two password functions also hold a Slot while they work, so a burst of logins queues for memory;
 * the other three do not wait.
 */
#include "crypto.h"

#include <sodium.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace hornsnake::server {
namespace {

// The static runs sodium_init once even when threads race here. A result of 1 means already
// started and counts as ready; a failure is remembered, so later calls throw too.
void ensureSodium() {
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw std::runtime_error("libsodium failed to start");
}

// Each hash takes tens of megabytes; at most one per core at a time.
class HashSlots {
 public:
  // hardware_concurrency may return 0 when the count is unknown; without the floor of 1, acquire()
  // would then wait forever.
  HashSlots() : free_(std::max(1u, std::thread::hardware_concurrency())) {}
  void acquire() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return free_ > 0; });
    --free_;
  }
  void release() {
    {
      std::lock_guard lock(mutex_);
      ++free_;
    }
    ready_.notify_one();
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  unsigned free_;
};

HashSlots& slots() {
  static HashSlots s;
  return s;
}

// Ties a slot to a scope, so a throw gives it back too.
struct Slot {
  Slot() { slots().acquire(); }
  ~Slot() { slots().release(); }
};

// sodium_bin2hex also writes a closing zero, hence the extra byte that pop_back drops: 8 input
// bytes need 17 characters and yield 16.
std::string hex(const unsigned char* data, std::size_t size, bool upper) {
  std::string out(size * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), data, size);
  out.pop_back();
  if (upper)
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::string hashPassword(const std::string& password) {
  ensureSodium();
  Slot slot;
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw std::runtime_error("out of memory while hashing a password");
  return out;
}

// The stored string carries its own salt and cost, so hashes made at another cost still verify.
bool verifyPassword(const std::string& hash, const std::string& password) {
  ensureSodium();
  Slot slot;
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

std::string newSessionToken() {
  ensureSodium();
  unsigned char bytes[32];
  randombytes_buf(bytes, sizeof bytes);
  char out[sodium_base64_ENCODED_LEN(32, sodium_base64_VARIANT_URLSAFE_NO_PADDING)];
  sodium_bin2base64(out, sizeof out, bytes, sizeof bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  sodium_memzero(bytes, sizeof bytes);
  return out;
}

std::string tokenDigest(const std::string& token) {
  ensureSodium();
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(token.data()), token.size());
  return hex(digest, sizeof digest, false);
}

std::string newPlayerId() {
  ensureSodium();
  unsigned char bytes[8];
  randombytes_buf(bytes, sizeof bytes);
  return hex(bytes, sizeof bytes, true);
}

}  // namespace hornsnake::server
