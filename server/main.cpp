// velunda-server: the reference Backend service of the scholarship office.
//
//   velunda-server --listen 127.0.0.1:PORT --db FILE --documents DIR [--seed demo|test|large]
//                  [--tls-cert FILE --tls-key FILE | --plain-http]
//                  [--session-idle SECONDS] [--session-max SECONDS] [--test-clock FILE]
//                  [--smtp-host HOST [--smtp-port PORT] --smtp-account NAME [--smtp-from ADDRESS]
//                   [--smtp-password-file FILE] [--smtp-ca-file FILE]] [--log-requests]
//   velunda-server --db FILE --documents DIR --backup ARCHIVE | --restore ARCHIVE
//   velunda-server --db FILE --create-admin NAME            (the password on standard input)
//
// --log-requests writes one line per request on standard error: method, path, status, time
// taken and the user of its session; never a body, a field or a cookie.
//
// --create-admin makes the first user of an empty database, an ADMINISTRADOR, with the
// password read from the first line of standard input; it refuses a database with users.
//
// With a certificate and its key the service speaks HTTPS. Listening on an address other
// than loopback in plain HTTP is refused unless --plain-http says so.
//
// With --smtp-host the service mails password-recovery codes itself, through that
// submission server (port 587 unless given) as the account NAME (also the sender address
// unless --smtp-from gives another). The account's password is read from the environment
// variable VELUNDA_SMTP_PASSWORD or from the file given by --smtp-password-file (its first
// line), never from the command line. The connection is upgraded with STARTTLS and the
// server's certificate is verified against --smtp-ca-file, or the system's authorities;
// only a server on a loopback address may go without STARTTLS.
//
// Port 0 picks a free port. The first line on standard output is
// "listening on http://HOST:PORT". SIGINT and SIGTERM stop it cleanly.
#include "Backup.h"
#include "Database.h"
#include "HttpFront.h"
#include "Mailer.h"
#include "Passwords.h"
#include "Schema.h"
#include "Seed.h"
#include "Service.h"
#include "Text.h"

#include <Poco/Exception.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>

#include <sodium.h>

namespace {

// Addresses only this machine can reach.
bool isLoopback(const std::string& host)
{
    return host == "localhost" || host == "::1" || host == "[::1]" || host.rfind("127.", 0) == 0;
}

int usage(const std::string& problem)
{
    std::cerr << "velunda-server: " << problem << "\n"
              << "usage: velunda-server --listen HOST:PORT --db FILE --documents DIR [--seed demo|test|large]\n"
              << "                      [--tls-cert FILE --tls-key FILE | --plain-http]\n"
              << "                      [--session-idle SECONDS] [--session-max SECONDS] [--test-clock FILE]\n"
              << "                      [--smtp-host HOST [--smtp-port PORT] --smtp-account NAME [--smtp-from ADDRESS]\n"
              << "                       [--smtp-password-file FILE] [--smtp-ca-file FILE]]\n"
              << "                      [--log-requests]\n"
              << "       velunda-server --db FILE --documents DIR --backup ARCHIVE | --restore ARCHIVE\n"
              << "       velunda-server --db FILE --create-admin NAME   (the password on standard input)\n"
              << "The mail account's password: $VELUNDA_SMTP_PASSWORD or --smtp-password-file.\n";
    return 2;
}

// The first line of the file, without its line end; nothing when it cannot be read.
std::optional<std::string> firstLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line))
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

// Makes the first administrator of an empty database, the password read from standard input.
int createAdministrator(const std::string& dbPath, const std::string& username)
{
    if (username.empty() || username.size() > 50 || !server::isSingleLine(username) || !server::isValidUtf8(username))
        return usage("--create-admin wants a user name of one line, at most 50 bytes");
    std::string password;
    if (!std::getline(std::cin, password)) {
        std::cerr << "velunda-server: --create-admin reads the password from standard input" << std::endl;
        return 2;
    }
    if (!password.empty() && password.back() == '\r')
        password.pop_back();
    if (password.size() < 8 || password.size() > 200) {
        std::cerr << "velunda-server: the administrator's password wants 8 to 200 characters" << std::endl;
        return 2;
    }
    if (sodium_init() < 0) {
        std::cerr << "velunda-server: libsodium cannot start\n";
        return 1;
    }
    try {
        server::Database db(dbPath);
        server::migrate(db);
        if (!server::createFirstAdministrator(db, username, password)) {
            std::cerr << "velunda-server: the database already has users; add more from the program" << std::endl;
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << "velunda-server: " << e.what() << std::endl;
        return 1;
    }
    std::cout << "administrator " << username << " created" << std::endl;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::string listen = "127.0.0.1:8080";
    std::string dbPath;
    std::string documents;
    std::string seed;
    std::string testClock;
    std::string tlsCert;
    std::string tlsKey;
    std::string sessionIdle;
    std::string sessionMax;
    std::string smtpPort = "587";
    std::string smtpPasswordFile;
    std::string backupFile;
    std::string restoreFile;
    std::string newAdmin;
    server::SmtpSettings smtp;
    bool plainHttp = false;
    bool logRequests = false;
    // Every option but --plain-http and --log-requests takes the next argument as its value.
    const std::map<std::string, std::string*> valued = {
        {"--listen", &listen},           {"--db", &dbPath},          {"--documents", &documents},
        {"--seed", &seed},               {"--test-clock", &testClock}, {"--tls-cert", &tlsCert},
        {"--tls-key", &tlsKey},          {"--session-idle", &sessionIdle}, {"--session-max", &sessionMax},
        {"--smtp-host", &smtp.host},     {"--smtp-port", &smtpPort},  {"--smtp-account", &smtp.account},
        {"--smtp-from", &smtp.from},     {"--smtp-ca-file", &smtp.caFile},
        {"--smtp-password-file", &smtpPasswordFile}, {"--backup", &backupFile}, {"--restore", &restoreFile},
        {"--create-admin", &newAdmin}};
    std::set<std::string> given;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--plain-http" || arg == "--log-requests") {
            (arg == "--plain-http" ? plainHttp : logRequests) = true;
            continue;
        }
        if (arg == "--smtp-password")
            return usage("--smtp-password: a password on the command line is readable by every user of this "
                         "machine; give it in $VELUNDA_SMTP_PASSWORD or --smtp-password-file");
        const auto option = valued.find(arg);
        if (option == valued.end())
            return usage("unknown argument " + arg);
        if (i + 1 >= argc)
            return usage(arg + " needs a value");
        *option->second = argv[++i];
        given.insert(arg);
    }
    server::SessionLimits sessionLimits;
    for (const auto& [name, text, limit] : {std::tuple{"--session-idle", &sessionIdle, &sessionLimits.idleSeconds},
                                            std::tuple{"--session-max", &sessionMax, &sessionLimits.absoluteSeconds}}) {
        if (!given.count(name))
            continue;
        const auto seconds = server::parseId(*text);
        if (!seconds || *seconds <= 0)
            return usage(std::string(name) + " wants a positive number of seconds");
        *limit = *seconds;
    }
    if (given.count("--create-admin")) {
        if (dbPath.empty())
            return usage("--create-admin needs --db");
        return createAdministrator(dbPath, newAdmin);
    }
    if (dbPath.empty() || documents.empty())
        return usage("--db and --documents are required");
    // A backup or a restore is all this run does.
    if (!backupFile.empty() || !restoreFile.empty()) {
        if (!backupFile.empty() && !restoreFile.empty())
            return usage("--backup and --restore go on separate runs");
        try {
            if (!backupFile.empty())
                server::writeBackup(dbPath, documents, backupFile);
            else
                server::restoreBackup(restoreFile, dbPath, documents);
        } catch (const std::exception& e) {
            std::cerr << "velunda-server: " << e.what() << std::endl;
            return 1;
        }
        return 0;
    }
    if (smtp.configured()) {
        const auto port = server::parseId(smtpPort);
        if (!port || *port < 1 || *port > 65535)
            return usage("bad port in --smtp-port");
        smtp.port = static_cast<int>(*port);
        if (smtp.account.empty())
            return usage("--smtp-host needs --smtp-account");
        if (!server::isSingleLine(smtp.host) || !server::isSingleLine(smtp.account) || !server::isSingleLine(smtp.from))
            return usage("a mail setting holds a line break");
        if (!smtpPasswordFile.empty()) {
            const auto password = firstLine(smtpPasswordFile);
            if (!password)
                return usage("cannot read --smtp-password-file " + smtpPasswordFile);
            smtp.password = *password;
        } else if (const char* fromEnv = std::getenv("VELUNDA_SMTP_PASSWORD")) {
            smtp.password = fromEnv;
        }
    } else {
        for (const char* option : {"--smtp-port", "--smtp-account", "--smtp-from", "--smtp-password-file", "--smtp-ca-file"})
            if (given.count(option))
                return usage(std::string(option) + " goes with --smtp-host");
    }
    const auto colon = listen.rfind(':');
    if (colon == std::string::npos)
        return usage("--listen wants HOST:PORT");
    const std::string host = listen.substr(0, colon);
    int port = 0;
    try {
        port = std::stoi(listen.substr(colon + 1));
    } catch (const std::exception&) {
        return usage("bad port in --listen");
    }
    if (port < 0 || port > 65535)
        return usage("bad port in --listen");
    if (!seed.empty() && seed != "test" && seed != "demo" && seed != "large")
        return usage("unknown seed " + seed);
    if (tlsCert.empty() != tlsKey.empty())
        return usage("--tls-cert and --tls-key go together");
    const bool tls = !tlsCert.empty();
    if (tls && plainHttp)
        return usage("--plain-http contradicts --tls-cert");
    if (!tls && !isLoopback(host)) {
        if (!plainHttp) {
            std::cerr << "velunda-server: refusing plain HTTP on " << host
                      << ": give --tls-cert and --tls-key, or --plain-http to accept it" << std::endl;
            return 2;
        }
        std::cerr << "velunda-server: warning: plain HTTP on " << host
                  << ": passwords and documents cross the network readable" << std::endl;
    }

    // The worker threads inherit this mask; only the main thread takes the signals.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    if (sodium_init() < 0) {
        std::cerr << "velunda-server: libsodium cannot start\n";
        return 1;
    }

    try {
        std::filesystem::create_directories(documents);
        std::filesystem::create_directories(std::filesystem::path(documents) / ".pending");
        server::Service service(dbPath, std::filesystem::absolute(documents).string());
        service.sessionLimits = sessionLimits;
        service.secure = tls;
        if (smtp.configured())
            service.mailer = std::make_unique<server::Mailer>(smtp);
        if (!testClock.empty())
            server::useTestClock(testClock);
        {
            server::Database db(dbPath);
            server::migrate(db);
            if (!seed.empty()) {
                const char* fromEnv = std::getenv("VELUNDA_SEED_PASSWORD");
                const std::string password = fromEnv && *fromEnv ? fromEnv : server::randomPassword();
                if (server::seedDatabase(db, seed, service.documentsDir(), password) && !(fromEnv && *fromEnv))
                    std::cerr << "velunda-server: seeded users' password: " << password << std::endl;
            }
        }

        server::HttpFront front(service, server::makeRouter());
        front.logRequests(logRequests);
        const int bound = tls ? front.startTls(host, port, tlsCert, tlsKey) : front.start(host, port);
        std::cout << "listening on " << (tls ? "https://" : "http://") << (host.find(':') != std::string::npos ? "[" + host + "]" : host) << ":"
                  << bound << std::endl;

        int received = 0;
        sigwait(&signals, &received);
        front.stop();
    } catch (const Poco::Exception& e) {
        std::cerr << "velunda-server: " << e.displayText() << std::endl;
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "velunda-server: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
