/*
 * Signs a test user in by posting the credentials as a form, then fills the shared login state
 * from the JSON array of grants that comes back.
 */
#include "support/SignIn.h"

#include "backend/PostForm.h"
#include "ui/LoginState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

qint32 signIn(const QString& username, const QString& password)
{
    const QByteArray answer = PostForm(u"/logout.php"_s, {u"usuario="_s + username, u"contrasena="_s + password});
    const QJsonArray grants = QJsonDocument::fromJson(answer).array();
    EXPECT_FALSE(grants.isEmpty()) << "login of " << username.toStdString() << " refused: " << answer.toStdString();
    LoginState& state = loginState();
    state.Usuario = username;
    state.IdUsuario = 0;
    state.Perfiles.clear();
    // Each grant adds one profile and overwrites the id, so with several grants the last one's id
    // stands; an empty array leaves the id at 0.
    for (const QJsonValue& grant : grants) {
        state.Perfiles.append(grant[u"perfil"_s].toString());
        state.IdUsuario = grant[u"idUsuario"_s].toVariant().toInt();
    }
    return state.IdUsuario;
}
