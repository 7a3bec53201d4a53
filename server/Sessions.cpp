/*
 * Issues, checks and ends login sessions whose random token lives only in the client's cookie,
 * while the sessions table keys rows by the token's hash. startSession writes the row and returns
 * the token for sessionCookie to send. Later requests recover the token with
 * sessionTokenFromCookies and pass it to sessionUser, which refuses malformed tokens, deletes
 * expired rows and refreshes last_seen. endSession deletes the row, and every write runs in its
 * own WriteTransaction.
 */
#include "Sessions.h"

#include "Database.h"
#include "Passwords.h"
#include "Text.h"

#include <sodium.h>

namespace server {

namespace {

// Keeps most requests free of writes: last_seen is rewritten only when at least this many seconds
// have passed since the stored value.
constexpr std::int64_t kTouchEverySeconds = 60;

std::string tokenHash(std::string_view token)
{
    unsigned char digest[crypto_generichash_BYTES];
    // An unkeyed BLAKE2b digest of crypto_generichash_BYTES bytes. The hex buffer holds two digits
    // per byte plus the terminating NUL.
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(token.data()), token.size(),
                       nullptr, 0);
    char hex[2 * sizeof digest + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

bool isToken(std::string_view token)
{
    // Only exactly 64 lowercase hexadecimal digits pass, so uppercase or odd-length cookie values
    // are refused before any hash or query is made.
    if (token.size() != 64)
        return false;
    for (char c : token)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

} // namespace

std::string startSession(Database& db, std::int64_t userId)
{
    const std::string token = randomKey();
    const std::int64_t now = nowSeconds();
    WriteTransaction tx(db);
    // created_at and last_seen both take ?3, so a new session starts with its idle and absolute
    // clocks at the same moment.
    auto st = db.query("INSERT INTO sessions(token_hash, user_id, created_at, last_seen) VALUES (?1, ?2, ?3, ?3)");
    st.bind(1, tokenHash(token)).bind(2, userId).bind(3, now).run();
    tx.commit();
    return token;
}

std::optional<std::int64_t> sessionUser(Database& db, std::string_view token, const SessionLimits& limits)
{
    if (!isToken(token))
        return std::nullopt;
    const std::string hash = tokenHash(token);
    const std::int64_t now = nowSeconds();
    std::int64_t userId = 0;
    std::int64_t lastSeen = 0;
    {
        auto st = db.query("SELECT user_id, created_at, last_seen FROM sessions WHERE token_hash = ?1");
        st.bind(1, hash);
        if (!st.step())
            return std::nullopt;
        userId = st.integer(0);
        const std::int64_t created = st.integer(1);
        lastSeen = st.integer(2);
        // Both limits use a strict comparison. With the default 7200-second idle limit, a session
        // last seen 7200 seconds ago is still live, while one seen 7201 seconds ago is deleted and
        // gives nothing.
        if (now - created > limits.absoluteSeconds || now - lastSeen > limits.idleSeconds) {
            WriteTransaction tx(db);
            db.query("DELETE FROM sessions WHERE token_hash = ?1").bind(1, hash).run();
            tx.commit();
            return std::nullopt;
        }
    }
    // A session last seen 30 seconds ago is returned without a write; one seen 60 or more seconds
    // ago gets last_seen set to now.
    if (now - lastSeen >= kTouchEverySeconds) {
        WriteTransaction tx(db);
        db.query("UPDATE sessions SET last_seen = ?1 WHERE token_hash = ?2").bind(1, now).bind(2, hash).run();
        tx.commit();
    }
    return userId;
}

void endSession(Database& db, std::string_view token)
{
    // A malformed token returns early with no transaction, like an unknown one.
    if (!isToken(token))
        return;
    WriteTransaction tx(db);
    db.query("DELETE FROM sessions WHERE token_hash = ?1").bind(1, tokenHash(token)).run();
    tx.commit();
}

std::string sessionCookie(std::string_view token, bool secure)
{
    // For example, a token T gives "<kSessionCookie>=T; HttpOnly; SameSite=Strict; Path=/", with
    // "; Secure" appended when secure is set.
    std::string cookie = std::string(kSessionCookie) + "=" + std::string(token) + "; HttpOnly; SameSite=Strict; Path=/";
    if (secure)
        cookie += "; Secure";
    return cookie;
}

std::string sessionTokenFromCookies(std::string_view header)
{
    // "name=value; name2=value2": the first cookie of our name counts.
    std::size_t start = 0;
    while (start < header.size()) {
        std::size_t end = header.find(';', start);
        if (end == std::string_view::npos)
            end = header.size();
        std::string_view pair = header.substr(start, end - start);
        // Only leading spaces are stripped. The name must match exactly, and the value is returned
        // untrimmed.
        while (!pair.empty() && pair.front() == ' ')
            pair.remove_prefix(1);
        const std::size_t eq = pair.find('=');
        // A pair without '=' is skipped. For "a=1; <kSessionCookie>=xyz" the second pair matches
        // and gives "xyz"; an empty header gives an empty string.
        if (eq != std::string_view::npos && pair.substr(0, eq) == kSessionCookie)
            return std::string(pair.substr(eq + 1));
        start = end + 1;
    }
    return {};
}

} // namespace server
