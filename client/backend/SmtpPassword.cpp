#include "backend/SmtpPassword.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

using namespace Qt::StringLiterals;

namespace {

const QString kService = u"Velunda"_s;
const QString kKey = u"SmtpPassword"_s;

// Runs a keychain job to its end or until the time-out. User input is held back while
// waiting so that no other action can start in the middle.
bool runJob(QKeychain::Job& job, int timeoutMs)
{
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job.start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return finished;
}

} // namespace

std::optional<QString> ReadSmtpPassword(int timeoutMs)
{
    const QByteArray fromEnvironment = qgetenv("VELUNDA_SMTP_PASSWORD");
    if (!fromEnvironment.isEmpty())
        return QString::fromUtf8(fromEnvironment);

    // A job that times out may still finish later: keep it alive and let it delete itself.
    auto* job = new QKeychain::ReadPasswordJob(kService);
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(kKey);
    const bool finished = runJob(*job, timeoutMs);
    if (!finished) {
        QObject::connect(job, &QKeychain::Job::finished, job, &QObject::deleteLater);
        return std::nullopt;
    }
    std::optional<QString> result;
    if (job->error() == QKeychain::NoError)
        result = job->textData();
    job->deleteLater();
    return result;
}

QString StoreSmtpPassword(const QString& password, int timeoutMs)
{
    auto* job = new QKeychain::WritePasswordJob(kService);
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(kKey);
    job->setTextData(password);
    if (!runJob(*job, timeoutMs)) {
        QObject::connect(job, &QKeychain::Job::finished, job, &QObject::deleteLater);
        return u"El almacén de credenciales no respondió"_s;
    }
    QString error;
    if (job->error() != QKeychain::NoError)
        error = job->errorString().isEmpty() ? u"No se pudo guardar la contraseña"_s : job->errorString();
    job->deleteLater();
    return error;
}
