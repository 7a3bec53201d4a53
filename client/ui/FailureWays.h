#pragma once

#include "backend/Answers.h"
#include "ui/Dialogs.h"

#include <QByteArray>
#include <QString>

#include <exception>
#include <utility>

// The four ways a handler deals with a failed server call. Each handler states its way in
// one line. They catch std::exception (transport failures, load failures and the rest);
// a SilentAbort is not one and always passes through to the application object.

// Way 1: a failed request shows the caller's fixed message and gives an empty answer.
//   const QByteArray answer = answerOrEmpty(u"Existe un error de conección"_s,
//                                           [&] { return PostForm(path, fields); });
template <class Request>
QByteArray answerOrEmpty(const QString& message, Request&& request)
{
    try {
        return std::forward<Request>(request)();
    } catch (const std::exception&) {
        dialogs().message(message);
        return {};
    }
}

// Way 2: a failure shows its own text; the handler goes on after the block. Returns
// whether the block completed.
//   if (showingOwnText([&] { PostForm(path, fields); })) dialogs().message(...);
template <class Block>
bool showingOwnText(Block&& block)
{
    try {
        std::forward<Block>(block)();
        return true;
    } catch (const std::exception& e) {
        dialogs().message(QString::fromUtf8(e.what()));
        return false;
    }
}

// Way 3: the whole handler runs under one guard; any failure shows the fixed message and
// ends the handler where it failed.
//   underFixedMessage(u"El servidor apache no esta activo!!!"_s, [&] { ...handler... });
template <class Handler>
void underFixedMessage(const QString& message, Handler&& handler)
{
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception&) {
        dialogs().message(message);
    }
}

// Way 4: no handler of its own. The failure leaves the handler, the rest of the user
// action is skipped and the application's general error handler shows the text. This
// wrapper only names the choice where it is made.
template <class Block>
decltype(auto) toGeneralHandler(Block&& block)
{
    return std::forward<Block>(block)();
}

// The refusal rule of commands whose handler shows a success message without reading the
// answer: an answer of exactly "negativo" is the service refusing the command. refused()
// then shows refusedText and returns true, and the handler shows no success message and
// changes nothing on screen; any other answer returns false and shows nothing.
//   if (!refused(PostForm(u"/anularPlanilla.php"_s, fields))) dialogs().message(exito);
inline const QString refusedText = QStringLiteral("La operación fue rechazada por el servidor!!!");

inline bool refused(QByteArrayView answer)
{
    if (!isNegativo(answer))
        return false;
    dialogs().message(refusedText);
    return true;
}
