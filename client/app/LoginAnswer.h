#pragma once

#include <QByteArrayView>
#include <QStringList>
#include <QtGlobal>

#include <optional>
#include <stdexcept>

// An answer of the login endpoint that cannot be used: not JSON, not an array of
// objects, a member whose value is null, an object or an array, or an idUsuario that is
// not a 32-bit decimal integer.
class LoginAnswerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a successful login answer grants: the profiles in the order received (duplicates
// kept) and, when some element carries it, the user id (the last one read wins).
struct LoginAnswer {
    QStringList perfiles;
    std::optional<qint32> idUsuario;
};

// Reads a JSON array answer of the login endpoint. Throws LoginAnswerError.
LoginAnswer ParseLoginAnswer(QByteArrayView answer);
