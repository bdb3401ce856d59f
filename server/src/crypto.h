#pragma once

#include <string>

namespace hornsnake::server {

// Argon2id in libsodium's string form; the cost is libsodium's interactive level.
std::string hashPassword(const std::string& password);
bool verifyPassword(const std::string& hash, const std::string& password);
// 256 random bits, URL-safe base64 without padding.
std::string newSessionToken();
// What the store keeps of a token: its SHA-256 in hex.
std::string tokenDigest(const std::string& token);
// 16 uppercase hexadecimal digits.
std::string newPlayerId();

}  // namespace hornsnake::server
