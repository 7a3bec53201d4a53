#pragma once

#include <QString>

// An amount in capital Spanish words, without a currency word and without leading or
// trailing blanks: 1500 -> "MIL QUINIENTOS", 12.5 -> "DOCE CON CINCUENTA",
// -3 -> "MENOS TRES". The cents (rounded to whole hundredths) follow "CON" in words.
// An amount above 999999999999.99 (or below its negative, or not a number) ends the
// calling user action silently: it throws SilentAbort.
QString NumeroToLetra(double mNum);
