#pragma once

#include "report/Document.h"

#include <QString>
#include <QStringList>

// Checks shared by the report tests: golden listings of a prepared document, and what the
// poppler and zbar tools read back from its PDF.

// Compares the text with the golden file at the path relative to the source tree; with
// VELUNDA_UPDATE_GOLDEN set it first rewrites the file (after a deliberate layout change).
void expectGoldenText(const QString& text, const QString& sourceRelativePath);
// The same for a document's listing, in tests/client/<folder>/<name>.golden.txt.
void expectGolden(const report::Document& doc, const char* folder, const char* name);

// Runs a tool and returns its standard output (a run over 30 s fails the test).
QString runTool(const QString& program, const QStringList& args);

// Paper size line, whole text and decoded bar codes of the document written as a PDF.
struct PdfFacts {
    QString pageSize;
    QString text;
    QString barcodes;
};
PdfFacts pdfFacts(const report::Document& doc);
