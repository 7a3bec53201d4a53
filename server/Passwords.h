// Password hashes (argon2id through libsodium). Hashing takes about 64 MiB of
// memory, so only a few hashes run at the same time.
#pragma once

#include <string>
#include <string_view>

namespace server {

std::string hashPassword(std::string_view password);
// Compares in constant time; a malformed hash never matches.
bool verifyPassword(const std::string& hash, std::string_view password);
bool passwordNeedsRehash(const std::string& hash);
// Spends the same effort as a real check, so that an unknown user name cannot
// be told apart from a wrong password by the answer time.
void burnPasswordCheck(std::string_view password);

// Keyed hash of a recovery code (32 bytes), so that stored codes are useless
// without the key kept in the database settings.
std::string hashRecoveryCode(std::string_view key, std::string_view code);
// A recovery code: ten decimal digits, uniform over 1000000000 to 9999999999.
std::string randomRecoveryCode();
std::string randomKey();
std::string randomPassword();

} // namespace server
