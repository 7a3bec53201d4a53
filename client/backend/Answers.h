#pragma once

#include <QByteArrayView>

// Answer tests: exact, case-sensitive comparisons of the whole answer text.
inline bool isEmptyAnswer(QByteArrayView a) { return a.isEmpty(); }
inline bool isNegativo(QByteArrayView a) { return a == QByteArrayView("negativo"); }
inline bool isPositivo(QByteArrayView a) { return a == QByteArrayView("positivo"); }
inline bool isAccesoDenegado(QByteArrayView a) { return a == QByteArrayView("Acceso Denegado"); }
inline bool isModificado(QByteArrayView a) { return a == QByteArrayView("modificado"); }
inline bool isEliminado(QByteArrayView a) { return a == QByteArrayView("eliminado"); }

// refused() (ui/FailureWays.h) applies isNegativo to commands that do not read their
// answer and shows the one refusal text.
