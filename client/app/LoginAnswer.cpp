/*
 * Turns the login endpoint's JSON answer into a LoginAnswer, using simdjson's DOM parser.
 * ParseLoginAnswer requires an array of objects and walks every member of every object, keeping
 * only "perfil" and "idUsuario". scalarText turns a kept member's scalar value into text, and
 * decimalId checks that text character by character before converting it. Any shape the code
 * cannot use throws LoginAnswerError, so the caller gets either a complete result or nothing.
 */
#include "app/LoginAnswer.h"

#include <QLocale>
#include <simdjson.h>

#include <string>

namespace {

QString fromView(std::string_view v)
{
    // The text is built from pointer and length, since a string_view need not end in a null
    // character.
    return QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size()));
}

// A member value as text, the way the row loader reads it; null, objects and arrays have
// no text and make the answer unusable.
QString scalarText(simdjson::dom::element value)
{
    using simdjson::dom::element_type;
    switch (value.type()) {
    case element_type::STRING:
        // value_unsafe skips the error check, which is fine because the switch on type() has
        // already settled the value's kind.
        return fromView(std::string_view(value.get_string().value_unsafe()));
    case element_type::INT64:
        return QString::number(value.get_int64().value_unsafe());
    case element_type::UINT64:
        return QString::number(value.get_uint64().value_unsafe());
    case element_type::DOUBLE: {
        // Shortest text that reads back as the same number.
        return QString::number(value.get_double().value_unsafe(), 'g', QLocale::FloatingPointShortest);
    }
    case element_type::BOOL:
        // A JSON true becomes "True" and false becomes "False".
        return value.get_bool().value_unsafe() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        throw LoginAnswerError("valor no escalar en la respuesta del servidor");
    }
}

qint32 decimalId(const QString& text)
{
    // Only an optional minus sign and decimal digits: no spaces, no plus sign, no fraction.
    if (text.isEmpty())
        throw LoginAnswerError("idUsuario vacío");
    // "-12" passes, while "-" alone, "+5", " 5" and "1.0" are rejected. The unicode() < 128 test
    // turns away non-ASCII digits that isDigit accepts.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!(c.isDigit() && c.unicode() < 128) && !(i == 0 && c == u'-' && text.size() > 1))
            throw LoginAnswerError("idUsuario no es un número entero");
    }
    bool ok = false;
    // Only range is left to fail: "2147483648" passes the character test, but toInt rejects it,
    // giving "fuera de rango".
    const int id = text.toInt(&ok, 10);
    if (!ok)
        throw LoginAnswerError("idUsuario fuera de rango");
    return id;
}

} // namespace

LoginAnswer ParseLoginAnswer(QByteArrayView answer)
{
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    // padded_string copies the input into a buffer with the padding simdjson needs, so the
    // caller's bytes need no padding.
    const simdjson::padded_string text(answer.data(), static_cast<size_t>(answer.size()));
    if (auto error = parser.parse(text).get(root))
        throw LoginAnswerError(simdjson::error_message(error));
    simdjson::dom::array elements;
    if (root.get_array().get(elements))
        throw LoginAnswerError("la respuesta no es una lista");

    LoginAnswer result;
    for (simdjson::dom::element element : elements) {
        simdjson::dom::object members;
        if (element.get_object().get(members))
            throw LoginAnswerError("un elemento de la lista no es un objeto");
        // Other members are skipped without conversion, so their values may be null or nested.
        // Profiles append in order across all elements, and a later idUsuario overwrites an
        // earlier one.
        for (simdjson::dom::key_value_pair member : members) {
            const std::string_view name = member.key;
            if (name == "perfil")
                result.perfiles.append(scalarText(member.value));
            else if (name == "idUsuario")
                result.idUsuario = decimalId(scalarText(member.value));
        }
    }
    return result;
}
