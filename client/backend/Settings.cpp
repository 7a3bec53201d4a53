#include "backend/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <stdexcept>

namespace {

// One setting: its INI key, its environment variable and where it is kept.
struct Key {
    const char* ini;
    const char* env;
    QString Settings::*field;
};

const Key keys[] = {
    {"ServerBaseUrl", "VELUNDA_SERVER_BASE_URL", &Settings::serverBaseUrl},
    {"CaFile", "VELUNDA_CA_FILE", &Settings::caFile},
    {"SmtpHost", "VELUNDA_SMTP_HOST", &Settings::smtpHost},
    {"SmtpPort", "VELUNDA_SMTP_PORT", &Settings::smtpPort},
    {"SmtpAccount", "VELUNDA_SMTP_ACCOUNT", &Settings::smtpAccount},
    {"SmtpCaFile", "VELUNDA_SMTP_CA_FILE", &Settings::smtpCaFile},
    {"WorkFolder", "VELUNDA_WORK_FOLDER", &Settings::workFolder},
};

void readIni(Settings& s, const QString& path)
{
    QSettings ini(path, QSettings::IniFormat);
    for (const Key& k : keys) {
        const QString name = QString::fromLatin1(k.ini);
        if (!ini.contains(name))
            continue;
        // An unquoted value with commas comes back as a list; keep the text as written.
        const QVariant v = ini.value(name);
        s.*k.field = v.typeId() == QMetaType::QStringList ? v.toStringList().join(u',')
                                                         : v.toString();
    }
}

QString configFileArgument(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == u"--config") {
            if (i + 1 >= arguments.size())
                throw SettingsError("--config needs the path of a settings file");
            return arguments[i + 1];
        }
        if (a.startsWith(u"--config="))
            return a.mid(9);
    }
    return {};
}

} // namespace

Settings& settings()
{
    static Settings s;
    return s;
}

void loadSettings(const QStringList& arguments)
{
    Settings s;

    const QString userIni = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                          + QStringLiteral("/Velunda/velunda.ini");
    if (QFileInfo::exists(userIni))
        readIni(s, userIni);

    const QString given = configFileArgument(arguments);
    if (!given.isEmpty()) {
        // QSettings reads a missing or unreadable file as an empty one: check first.
        const QFileInfo info(given);
        if (!info.exists())
            throw SettingsError("cannot read the settings file " + given.toStdString()
                                + ": no such file");
        if (!info.isFile() || !info.isReadable())
            throw SettingsError("cannot read the settings file " + given.toStdString()
                                + ": not a readable file");
        readIni(s, given);
    }

    for (const Key& k : keys) {
        if (qEnvironmentVariableIsSet(k.env))
            s.*k.field = qEnvironmentVariable(k.env);
    }

    // The base address is joined directly with paths that start with "/".
    while (s.serverBaseUrl.endsWith(u'/'))
        s.serverBaseUrl.chop(1);
    if (s.smtpPort.isEmpty())
        s.smtpPort = QStringLiteral("587");

    // Files are written into the work folder, by default the program's own folder.
    if (s.workFolder.isEmpty())
        s.workFolder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                    : QDir::currentPath();
    s.workFolder = QDir(QDir::fromNativeSeparators(s.workFolder)).absolutePath();
    if (!s.workFolder.endsWith(u'/'))
        s.workFolder += u'/';

    settings() = s;
}
