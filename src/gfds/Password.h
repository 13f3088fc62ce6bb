#pragma once
// Password hashes: argon2id strings with their salt and parameters, from libsodium.
#include <string>

namespace pd::gfds {

std::string HashPassword(const std::string& password);
bool VerifyPassword(const std::string& hash, const std::string& password);
// The cheapest parameters argon2id allows, for the fuzz target only: it hashes thousands of
// passwords a second that protect nothing.
void UseMinimalHashCost();

}  // namespace pd::gfds
