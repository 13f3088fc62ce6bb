/*
 * Turns a password into a self-describing hash string and checks a password against one. Both
 * paths start libsodium first; the process-wide flag sets the cost of new hashes only, since a
 * stored string carries its own cost.
 */
#include "gfds/Password.h"

#include <sodium.h>

#include <stdexcept>

namespace pd::gfds {

namespace {
bool minimal = false;
void Start() {
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw std::runtime_error("libsodium does not start");
}
}  // namespace

std::string HashPassword(const std::string& password) {
  Start();
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, password.data(), password.size(),
                        minimal ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        minimal ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw std::runtime_error("not enough memory to hash a password");
  return out;
}

void UseMinimalHashCost() { minimal = true; }

bool VerifyPassword(const std::string& hash, const std::string& password) {
  Start();
  // HashPassword's result fits crypto_pwhash_STRBYTES with its terminator, so an empty or longer
  // string is refused unread.
  if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

}  // namespace pd::gfds
