/*
 * Hashes and checks passwords with libsodium's argon2id strings and makes the random secrets the
 * service hands out. Each hash and each check holds one of two semaphore slots for as long as it
 * runs, so at most two run at once and the rest wait.
 */
#include "Passwords.h"

#include <cstdint>
#include <semaphore>
#include <stdexcept>

#include <sodium.h>

namespace server {

namespace {

std::counting_semaphore<16>& hashingSlots()
{
    // The template argument 16 only caps the count; the semaphore starts with two slots.
    static std::counting_semaphore<16> slots(2);
    return slots;
}

class Slot {
public:
    Slot() { hashingSlots().acquire(); }
    // The destructor releases the slot even when hashing throws.
    ~Slot() { hashingSlots().release(); }
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;
};

} // namespace

std::string hashPassword(std::string_view password)
{
    char out[crypto_pwhash_STRBYTES];
    Slot slot;
    if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw std::runtime_error("password hashing ran out of memory");
    return out;
}

bool verifyPassword(const std::string& hash, std::string_view password)
{
    // libsodium reads the hash as a NUL-terminated string that fits in crypto_pwhash_STRBYTES, so
    // a longer stored value is refused before it is read.
    if (hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    Slot slot;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

bool passwordNeedsRehash(const std::string& hash)
{
    return crypto_pwhash_str_needs_rehash(hash.c_str(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0;
}

void burnPasswordCheck(std::string_view password)
{
    // The dummy hash is built once, on the first call; after that each call costs one full
    // verification, slot wait included.
    static const std::string dummy = hashPassword("velunda-no-such-user");
    verifyPassword(dummy, password);
}

std::string hashRecoveryCode(std::string_view key, std::string_view code)
{
    unsigned char out[32];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(code.data()), code.size(),
                       reinterpret_cast<const unsigned char*>(key.data()), key.size());
    return std::string(reinterpret_cast<const char*>(out), sizeof out);
}

std::string randomRecoveryCode()
{
    constexpr std::uint64_t kCodes = 9000000000;
    std::uint64_t draw = 0;
    do {
        randombytes_buf(&draw, sizeof draw);
        // A draw of 0 to 17179869183 is kept only below 9000000000, about 52% of the time, which
        // keeps the codes uniform; adding 1000000000 gives 1000000000 to 9999999999.
        draw >>= 30; // 34 bits: below twice kCodes, so a draw is kept more often than not
    } while (draw >= kCodes);
    return std::to_string(1000000000 + draw);
}

std::string randomKey()
{
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    // 32 bytes become 64 hex digits plus the terminating NUL.
    char hex[65];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    return hex;
}

std::string randomPassword()
{
    static const char alphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::string out;
    for (int i = 0; i < 16; ++i)
        out += alphabet[randombytes_uniform(sizeof alphabet - 1)];
    return out;
}

} // namespace server
