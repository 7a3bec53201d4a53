/*
 * Stores the SMTP password from the command line. readSecretLine takes one line from standard
 * input and turns terminal echo off while a person types. StoreSmtpPasswordCommand passes the text
 * to StoreSmtpPassword and turns the outcome into the exit code: 2 for no input, 1 for a store
 * error, 0 on success. Prompts and messages go to standard error, so standard output stays empty.
 */
#include "app/StoreSmtpPasswordCommand.h"

#include "backend/SmtpPassword.h"

#include <QString>

#include <cstdio>
#include <iostream>
#include <string>

#if defined(Q_OS_UNIX)
#include <termios.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace {

// Reads one line from standard input; at a terminal the typed characters are not shown.
std::string readSecretLine()
{
    std::string line;
#ifdef Q_OS_UNIX
    if (isatty(STDIN_FILENO)) {
        std::cerr << "Contraseña de la cuenta SMTP: " << std::flush;
        termios saved{};
        tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        // Only the ECHO bit is cleared, so line editing still works. TCSAFLUSH discards input
        // typed before the change, and the saved settings are put back right after the read.
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        std::getline(std::cin, line);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::cerr << '\n';
        return line;
    }
#elif defined(Q_OS_WIN)
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (input != INVALID_HANDLE_VALUE && GetConsoleMode(input, &mode)) {
        std::cerr << "Contraseña de la cuenta SMTP: " << std::flush;
        SetConsoleMode(input, mode & ~DWORD(ENABLE_ECHO_INPUT));
        std::getline(std::cin, line);
        SetConsoleMode(input, mode);
        std::cerr << '\n';
        // A trailing carriage return is dropped so it does not become part of the password.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return line;
    }
#endif
    // Piped or redirected input gets no prompt and no echo change.
    std::getline(std::cin, line);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

} // namespace

int StoreSmtpPasswordCommand()
{
    const std::string secret = readSecretLine();
    // An empty line and end of input both leave an empty string, and both give exit code 2.
    if (secret.empty()) {
        std::cerr << "velunda: no se recibió ninguna contraseña en la entrada estándar\n";
        return 2;
    }
    const QString error = StoreSmtpPassword(QString::fromStdString(secret));
    if (!error.isEmpty()) {
        std::cerr << "velunda: no se pudo guardar la contraseña: " << error.toStdString() << '\n';
        return 1;
    }
    std::cerr << "velunda: contraseña SMTP guardada en el almacén de credenciales\n";
    return 0;
}
