#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QtGlobal>

#include <string_view>

class RowSet;

// The month total of the cashier page: hundredths of a boliviano shown in bolivianos with
// one decimal, rounded half away from zero on the integer, thousands grouped, a leading
// minus for a negative total and exactly "0" for a zero total. The grouping and decimal
// characters are the locale's.
QString cashierTotalText(qint64 hundredths, const QLocale& locale = QLocale());

// The name as the cashier's file carries it: one blank appended when it holds a capital
// Ñ, Á, É, Í, Ó or Ú, then those six letters replaced by N, A, E, I, O, U. Small accented
// letters stay.
QString cashierFileName(const QString& nombreCompleto);

// Whether a text (UTF-8) can stand in a field of the cashier's file: the file quotes
// nothing, so a "|", a carriage return or a line feed would shift the fields or start a
// forged line. fitsCashierFile: whether every cell of the rows can.
bool fitsCashierField(std::string_view utf8);
bool fitsCashierFile(const RowSet& rows);

// The bytes of the cashier's file for the payment rows, in row order: per row ci, the name
// (cashierFileName), monto, c1, c2, mes, numeroCheque and numerocheque2, each followed by
// "|", then one line feed. UTF-8 without a byte-order mark, no carriage return.
QByteArray cashierFileBytes(const RowSet& rows);

// Writes the bytes over the file at path through a temporary file that replaces it only
// when everything was written: a failure leaves the old file as it was. Throws
// std::runtime_error with the file system's text on failure.
void writeFileWhole(const QString& path, const QByteArray& bytes);
