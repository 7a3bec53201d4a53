// Login, and password recovery by a mailed code.
#include "Database.h"
#include "Json.h"
#include "Passwords.h"
#include "Service.h"
#include "Sessions.h"
#include "Text.h"

namespace server {

namespace {

constexpr std::int64_t kRecoveryLifetimeSeconds = 30 * 60;

std::string recoveryKey(Database& db)
{
    if (auto key = queryText(db, "SELECT value FROM settings WHERE key = ?1", "recovery_key"))
        return *key;
    const std::string key = randomKey();
    auto st = db.query("INSERT OR IGNORE INTO settings(key, value) VALUES ('recovery_key', ?1)");
    st.bind(1, key).run();
    return *queryText(db, "SELECT value FROM settings WHERE key = ?1", "recovery_key");
}

// One element per active assignment of an active user: "perfil" and "idUsuario".
Reply login(Service& service, const Request& request)
{
    const std::string* name = request.field("usuario");
    const std::string* password = request.field("contrasena");
    if (!name || !password)
        return answer("Acceso Denegado");

    // A name refused for its failures gets the same answer, without a password check: the
    // guesses cost the service nothing while the name waits.
    LoginThrottle& throttle = service.loginThrottle;
    if (throttle.refused(*name, nowSeconds()))
        return answer("Acceso Denegado");

    Database& db = service.db();
    std::int64_t userId = 0;
    std::string hash;
    {
        auto st = db.query("SELECT id, password_hash FROM users WHERE username = ?1 AND state = 'ACTIVO'");
        st.bind(1, *name);
        if (st.step()) {
            userId = st.integer(0);
            hash = st.text(1);
        }
    }
    if (userId == 0) {
        burnPasswordCheck(*password);
        throttle.failed(*name, nowSeconds());
        return answer("Acceso Denegado");
    }
    if (!verifyPassword(hash, *password)) {
        throttle.failed(*name, nowSeconds());
        return answer("Acceso Denegado");
    }
    throttle.succeeded(*name);

    if (passwordNeedsRehash(hash)) {
        const std::string fresh = hashPassword(*password);
        WriteTransaction tx(db);
        auto st = db.query("UPDATE users SET password_hash = ?1 WHERE id = ?2 AND password_hash = ?3");
        st.bind(1, fresh).bind(2, userId).bind(3, hash).run();
        tx.commit();
    }

    JsonRows list;
    auto st = db.query("SELECT r.name FROM user_roles ur JOIN roles r ON r.id = ur.role_id "
                       "WHERE ur.user_id = ?1 AND ur.state = 'ACTIVO' ORDER BY ur.id");
    st.bind(1, userId);
    while (st.step()) {
        list.beginRow();
        list.add("perfil", st.view(0));
        list.add("idUsuario", userId);
    }
    Reply reply = rows(list);
    // The answer is the contract's; the session rides beside it in a cookie.
    reply.setCookie = sessionCookie(startSession(db, userId), service.secure);
    return reply;
}

// Ends the caller's session: "positivo" when a live session ended, "negativo" when the
// request named none (no cookie, or one already ended or expired).
Reply logoutSession(Service& service, const Request& request)
{
    if (!request.sessionToken.empty())
        endSession(service.db(), request.sessionToken);
    return request.sessionUser ? positivo() : negativo();
}

bool isRecoveryCode(const std::string& code)
{
    return code.size() == 10 && parseId(code).has_value() && code[0] != '0';
}

// Registers a code for the active user whose address was given.
Reply registerRecoveryCode(Service& service, const Request& request)
{
    const std::string* code = request.field("codigoRecuperacion");
    const std::string* email = request.field("correoElectronicoUsuario");
    if (!code || !email || !isRecoveryCode(*code) || email->empty())
        return negativo();

    Database& db = service.db();
    WriteTransaction tx(db);
    std::int64_t userId = 0;
    {
        auto st = db.query("SELECT id FROM users WHERE email = ?1 COLLATE NOCASE AND state = 'ACTIVO' ORDER BY id");
        st.bind(1, *email);
        if (st.step())
            userId = st.integer(0);
        if (st.step())
            return negativo(); // an address shared by two accounts cannot tell whose password to change
    }
    if (userId == 0)
        return negativo();
    const std::string key = recoveryKey(db);
    db.query("DELETE FROM recovery_codes WHERE expires_at < ?1 OR used = 1").bind(1, nowSeconds()).run();
    auto st = db.query("INSERT INTO recovery_codes(user_id, code_hash, expires_at) VALUES (?1, ?2, ?3)");
    st.bind(1, userId).bind(2, hashRecoveryCode(key, *code)).bind(3, nowSeconds() + kRecoveryLifetimeSeconds).run();
    tx.commit();
    return positivo();
}

// Sets a new password for the user a live code belongs to; the code is spent.
Reply changePassword(Service& service, const Request& request)
{
    const std::string* code = request.field("codigoRecuperacion");
    const std::string* password = request.field("contrasena");
    if (!code || !password || !isRecoveryCode(*code) || password->empty() || password->size() > 200)
        return negativo();

    Database& db = service.db();
    const std::string codeHash = hashRecoveryCode(recoveryKey(db), *code);
    {
        // Cheap check first, so that a wrong code costs no hashing.
        auto st = db.query("SELECT 1 FROM recovery_codes WHERE code_hash = ?1 AND used = 0 AND expires_at >= ?2");
        st.bind(1, codeHash).bind(2, nowSeconds());
        if (!st.step())
            return negativo();
    }
    const std::string hash = hashPassword(*password);

    WriteTransaction tx(db);
    std::int64_t userId = 0;
    {
        auto st = db.query("SELECT id, user_id FROM recovery_codes WHERE code_hash = ?1 AND used = 0 "
                           "AND expires_at >= ?2 ORDER BY id LIMIT 1");
        st.bind(1, codeHash).bind(2, nowSeconds());
        if (!st.step())
            return negativo();
        userId = st.integer(1);
    }
    if (!isActiveUser(db, userId))
        return negativo();
    db.query("UPDATE users SET password_hash = ?1 WHERE id = ?2").bind(1, hash).bind(2, userId).run();
    // Every outstanding code of that user is spent with it.
    db.query("UPDATE recovery_codes SET used = 1 WHERE user_id = ?1").bind(1, userId).run();
    tx.commit();
    return positivo();
}

} // namespace

void addAuthEndpoints(Router& router)
{
    router.add("/logout.php", login);
    router.add("/cerrarSesion.php", logoutSession);
    router.add("/colocarCodigoRecuperacion.php", registerRecoveryCode);
    router.add("/cambiarContrasena.php", changePassword);
}

} // namespace server
