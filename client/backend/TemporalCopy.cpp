/*
 * Copies a file the user chose into the "temporal" folder of the work folder under a name the
 * caller gives, so it can be uploaded without touching the original. Both constructors create the
 * folder first, then copy. The destructor removes the copy unless keep() was called. Every failure
 * throws std::runtime_error with a Spanish text for the user.
 */
#include "backend/TemporalCopy.h"

#include "backend/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void fail(const QString& text)
{
    throw std::runtime_error(text.toStdString());
}

void makeTemporalFolder()
{
    // A work folder without its temporal folder (a fresh installation) gets one.
    if (!QDir().mkpath(temporalFolder()))
        fail(u"No se pudo crear la carpeta "_s + QDir::toNativeSeparators(temporalFolder()) + u'.');
}

void copyTo(const QString& chosen, const QString& copy)
{
    if (!QFile::copy(chosen, copy))
        fail(u"No se pudo copiar el archivo "_s + QDir::toNativeSeparators(chosen) + u" a "_s
             + QDir::toNativeSeparators(copy) + u'.');
}

}  // namespace

QString temporalFolder()
{
    // loadSettings ends workFolder with '/', so plain joining gives a path ending in "temporal/".
    return settings().workFolder + u"temporal/"_s;
}

TemporalCopy::TemporalCopy(const QString& chosen, const std::function<QString(int attempt)>& nameFor, int attempts)
{
    makeTemporalFolder();
    // Names are tried in order: with attempts 3 and the first two names taken, the copy goes to
    // nameFor(2). With attempts 0 or all names taken, it throws without copying.
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const QString copy = temporalFolder() + nameFor(attempt);
        if (QFileInfo::exists(copy))
            continue;
        copyTo(chosen, copy);
        path_ = copy;
        return;
    }
    fail(u"No hay nombre libre en la carpeta temporal."_s);
}

TemporalCopy::TemporalCopy(const QString& chosen, const QString& name)
{
    makeTemporalFolder();
    const QString copy = temporalFolder() + name;
    // QFile::copy fails when the target exists, so an older copy is removed first.
    if (QFileInfo::exists(copy) && !QFile::remove(copy))
        fail(u"No se pudo reemplazar el archivo "_s + QDir::toNativeSeparators(copy) + u'.');
    copyTo(chosen, copy);
    path_ = copy;
}

TemporalCopy::~TemporalCopy()
{
    if (!keep_ && !path_.isEmpty())
        QFile::remove(path_);
}
