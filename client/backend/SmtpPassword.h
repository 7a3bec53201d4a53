#pragma once

#include <QString>
#include <optional>

// The password of the SMTP account. It lives in the operating system's credential store
// (service "Velunda", key "SmtpPassword"); the environment variable VELUNDA_SMTP_PASSWORD
// overrides it for headless runs, and then the store is not touched. It is never shown,
// logged or written to a file.

// The password, or nothing when none is stored or the store cannot be reached. Never
// waits longer than timeoutMs for the store.
std::optional<QString> ReadSmtpPassword(int timeoutMs = 5000);

// Stores the password in the credential store. Returns an empty text on success, the
// store's error text otherwise.
QString StoreSmtpPassword(const QString& password, int timeoutMs = 5000);
