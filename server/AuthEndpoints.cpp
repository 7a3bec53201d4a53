// Login, and password recovery by a code the service makes and mails.
#include "Database.h"
#include "Json.h"
#include "Mailer.h"
#include "Passwords.h"
#include "Service.h"
#include "Sessions.h"
#include "Text.h"

#include <iostream>

namespace server {

namespace {

constexpr std::int64_t kRecoveryLifetimeSeconds = 15 * 60;
// Live codes one user may have at once; further requests make and mail none.
constexpr std::int64_t kMaxLiveCodes = 5;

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
    reply.sessionStartedFor = userId;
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

// The codes that can still change a password: not spent, not expired, not void.
constexpr const char* kLiveCode = "used = 0 AND expires_at >= ?1 AND wrong_tries < 5";

// Makes a recovery code for the active user whose address was given and mails it to that
// user's stored address. The answer is "positivo" whatever the address is, so that nobody
// learns from it who has an account; nothing of the code leaves the service but the mail.
// An address shared by two accounts gets no code (it cannot tell whose password to change),
// nor does a user who already has kMaxLiveCodes live codes (no flood of that mailbox).
Reply requestRecoveryCode(Service& service, const Request& request)
{
    const std::string* email = request.field("correoElectronicoUsuario");
    if (!email)
        return negativo();

    Database& db = service.db();
    const std::int64_t now = nowSeconds();
    WriteTransaction tx(db);
    // Every request spends the same writes, known address or not.
    db.query("DELETE FROM recovery_codes WHERE expires_at < ?1 OR used = 1 OR wrong_tries >= 5").bind(1, now).run();
    std::int64_t userId = 0;
    std::string address;
    if (!email->empty() && isSingleLine(*email)) {
        auto st = db.query("SELECT id, email FROM users WHERE email = ?1 COLLATE NOCASE AND state = 'ACTIVO' ORDER BY id");
        st.bind(1, *email);
        if (st.step()) {
            userId = st.integer(0);
            address = st.text(1);
        }
        if (st.step())
            userId = 0;
    }
    if (userId == 0 || address.find('@') == std::string::npos || !isSingleLine(address)) {
        tx.commit();
        return positivo();
    }
    if (!service.mailer) {
        tx.commit();
        std::cerr << "velunda-server: no recovery code made: no mail server is configured (--smtp-host)" << std::endl;
        return positivo();
    }
    {
        auto st = db.query(std::string("SELECT count(*) FROM recovery_codes WHERE user_id = ?2 AND ") + kLiveCode);
        st.bind(1, now).bind(2, userId);
        st.step();
        if (st.integer(0) >= kMaxLiveCodes) {
            tx.commit();
            return positivo();
        }
    }

    const std::string key = recoveryKey(db);
    std::string code;
    std::string codeHash;
    // A code is never live twice at once: a change names its user by the code alone.
    for (;;) {
        code = randomRecoveryCode();
        codeHash = hashRecoveryCode(key, code);
        auto st = db.query("SELECT 1 FROM recovery_codes WHERE code_hash = ?1 AND used = 0");
        st.bind(1, codeHash);
        if (!st.step())
            break;
    }
    auto st = db.query("INSERT INTO recovery_codes(user_id, code_hash, expires_at) VALUES (?1, ?2, ?3)");
    st.bind(1, userId).bind(2, codeHash).bind(3, now + kRecoveryLifetimeSeconds).run();
    tx.commit();

    if (!service.mailer->send({"Administración", address, "Codigo para recuperar contraseña",
                               "El codigo para para recuperar su contraseña es: " + code}))
        std::cerr << "velunda-server: recovery mail to " << address << " not queued: too many mails waiting" << std::endl;
    return positivo();
}

// Codes are made by the service alone: a code a client chose is never registered.
Reply refuseClientCode(Service&, const Request&)
{
    return negativo();
}

// Sets a new password for the user a live code belongs to; the code is spent with every
// other code of that user.
//
// The request names no user, so a wrong code cannot be told apart as a guess at one
// particular code: it counts as a wrong try against every live code, and a code that has
// seen 5 wrong tries is void. No code can then be guessed more than 5 times, whoever
// guesses from wherever; the price is that a flood of wrong codes voids the codes of
// users who are recovering at that moment, who then ask for a new one.
Reply changePassword(Service& service, const Request& request)
{
    const std::string* code = request.field("codigoRecuperacion");
    const std::string* password = request.field("contrasena");
    if (!code || !password || !isRecoveryCode(*code) || password->empty() || password->size() > 200)
        return negativo();

    Database& db = service.db();
    const std::string codeHash = hashRecoveryCode(recoveryKey(db), *code);
    std::int64_t codeId = 0;
    std::int64_t userId = 0;
    {
        // The code is tested before the new password is hashed, so a wrong code costs no
        // hashing.
        const std::int64_t now = nowSeconds();
        WriteTransaction tx(db);
        auto st = db.query(std::string("SELECT id, user_id FROM recovery_codes WHERE code_hash = ?2 AND ") + kLiveCode
                           + " ORDER BY id LIMIT 1");
        st.bind(1, now).bind(2, codeHash);
        if (!st.step()) {
            db.query(std::string("UPDATE recovery_codes SET wrong_tries = wrong_tries + 1 WHERE ") + kLiveCode)
                .bind(1, now)
                .run();
            tx.commit();
            return negativo();
        }
        codeId = st.integer(0);
        userId = st.integer(1);
    }
    const std::string hash = hashPassword(*password);

    WriteTransaction tx(db);
    {
        // Spent meanwhile by a request with the same code?
        auto st = db.query("SELECT 1 FROM recovery_codes WHERE id = ?1 AND used = 0");
        st.bind(1, codeId);
        if (!st.step())
            return negativo();
    }
    if (!isActiveUser(db, userId))
        return negativo();
    db.query("UPDATE users SET password_hash = ?1 WHERE id = ?2").bind(1, hash).bind(2, userId).run();
    db.query("UPDATE recovery_codes SET used = 1 WHERE user_id = ?1").bind(1, userId).run();
    tx.commit();
    return positivo();
}

} // namespace

void addAuthEndpoints(Router& router)
{
    router.add("/logout.php", login);
    router.add("/cerrarSesion.php", logoutSession);
    router.add("/solicitarCodigoRecuperacion.php", requestRecoveryCode);
    router.add("/colocarCodigoRecuperacion.php", refuseClientCode);
    router.add("/cambiarContrasena.php", changePassword);
}

} // namespace server
