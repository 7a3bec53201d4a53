#pragma once

// "velunda --store-smtp-password": reads the SMTP account's password from standard input
// (one line; not echoed when typed at a terminal) and puts it into the credential store.
// Returns the process exit code. Needs a QCoreApplication.
int StoreSmtpPasswordCommand();
