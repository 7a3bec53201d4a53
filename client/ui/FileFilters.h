#pragma once

#include <QString>

// The filter of the file dialogs that pick a PDF document.
inline const QString pdfFileFilter = QStringLiteral("Documentos PDF (*.pdf)");
