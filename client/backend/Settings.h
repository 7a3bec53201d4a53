#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

// The program's settings. Read at start from the INI file in the user's configuration
// folder, then from the file given with --config FILE, then from environment variables
// (VELUNDA_SERVER_BASE_URL, VELUNDA_CA_FILE, VELUNDA_SMTP_HOST, VELUNDA_SMTP_PORT,
// VELUNDA_SMTP_ACCOUNT, VELUNDA_SMTP_CA_FILE, VELUNDA_WORK_FOLDER); each later source
// overrides the earlier.
// The SMTP password is not a setting of these files: it lives in the OS credential store.
struct Settings {
    QString serverBaseUrl;       // scheme and host, no trailing slash
    QString caFile;              // optional extra CA certificate for an HTTPS ServerBaseUrl
    QString smtpHost;
    QString smtpPort = QStringLiteral("587");
    QString smtpAccount;
    QString smtpCaFile;          // optional extra CA bundle for the office's own SMTP server
    QString workFolder;          // where documents and "temporal/" are written; ends in '/'
};

// The settings every request reads.
Settings& settings();

// Settings that cannot be loaded: --config without a path, or naming a file that cannot
// be read. what() is one line that names the file.
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Loads the settings for a program started with these arguments (reads --config FILE).
// Throws SettingsError.
void loadSettings(const QStringList& arguments);
