// A grid's rows to a spreadsheet: the files are read back (the workbook with openpyxl, the
// CSV byte for byte), and the failures leave no file behind and an existing one as it was.
#include "cashier/TabSheetPagoCajaCentral.h"
#include "rows/DataGrid.h"
#include "rows/GridExport.h"
#include "rows/RowSet.h"
#include "support/ScriptedDialogs.h"
#include "support/Widgets.h"
#include "ui/GridExportDialogs.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QProcess>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <ostream>
#include <string>
#include <sys/resource.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// gtest calls PrintTo when printing values in a failed assertion; this prints a QString as its
// text.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << text.toStdString();
}

namespace {

// Holders as a grid shows them: a code with leading zeros, a name, an amount in hundredths,
// a date, a date with its time, a column of dates and other words, an integer, an action
// column and a hidden column.
struct HoldersGrid {
    RowSet rows;
    DataGrid grid;

    // Ten columns are added, but each row sets only the first eight values, so editar and oculto
    // stay unset.
    HoldersGrid()
    {
        rows.addTextColumn(u"nro"_s, 5);
        rows.addTextColumn(u"ci"_s, 10);
        rows.addTextColumn(u"nombre"_s, 40);
        rows.addTextColumn(u"monto"_s, 9);
        rows.addTextColumn(u"fecha"_s, 10);
        rows.addTextColumn(u"registro"_s, 23);
        rows.addTextColumn(u"vence"_s, 10);
        rows.addIntegerColumn(u"id"_s);
        rows.addTextColumn(u"editar"_s, 1);
        rows.addTextColumn(u"oculto"_s, 10);
        // The first name holds a semicolon and quotes, which a CSV has to quote. The second row
        // has an empty registro and a word among the dates in vence.
        add({"1", "0071234", "MAMANI; ANA \"LA\"", "15000", "2024-03-01", "2024-03-01 08:05:09.000", "2024-05-01", "7"});
        add({"2", "0080001", "QUISPE LUIS", "-2550", "2024-02-29", "", "pendiente", "8"});
        add({"3", "0090002", "ROJAS EVA", "5", "", "2024-12-31 23:59:00.000", "", "9"});
        add({"4", "0100003", "ÑANDÚ SOL", "0", "2023-01-15", "2023-01-15 00:00:00.000", "2024-06-01", "10"});
        // The third holder is filtered out.
        rows.setFilter([](const RowSet& set, int row) { return set.text(row, 0) != u"3"_s; });
        // Exports skip the filtered row 3, as every expected output shows.
        rows.setFiltered(true);

        auto column = [](const char16_t* field, const char16_t* title, int width) {
            GridColumn c;
            c.field = QString::fromUtf16(field);
            c.title = QString::fromUtf16(title);
            c.width = width;
            return c;
        };
        GridColumn monto = column(u"monto", u"Monto", 70);
        // monto holds hundredths, so 15000 is exported as 150 and -2550 as -25.5.
        monto.hundredths = true;
        GridColumn editar = column(u"editar", u"Editar", 36);
        // The action column and the hidden column are left out of every export, so the sheet has
        // eight columns, not ten.
        editar.action = true;
        GridColumn oculto = column(u"oculto", u"Oculto", 60);
        oculto.hidden = true;
        grid.setRowSet(&rows);
        grid.setColumns({column(u"nro", u"Nro.", 40), column(u"ci", u"CI", 80), column(u"nombre", u"Nombre", 200),
                         monto, column(u"fecha", u"Fecha", 90), column(u"registro", u"Registro", 150),
                         column(u"vence", u"Vence", 90), editar, column(u"id", u"Id", 40), oculto});
        // The user dragged the name to the front.
        grid.horizontalHeader()->moveSection(2, 0);
    }

    void add(std::initializer_list<const char*> values)
    {
        // Values go to columns in order from 0, and post commits the row.
        rows.append();
        int c = 0;
        for (const char* value : values)
            rows.setText(c++, std::string_view(value));
        rows.post();
    }

    // Many more holders, each another, for an export long enough to be cancelled or cut.
    void addMany(int count)
    {
        RowSet::Batch batch(rows);
        for (int i = 0; i < count; ++i) {
            // The numbers vary from row to row; for i = 2 it gives 15838, so the amount text is
            // 1583845.
            const std::string n = std::to_string(i * 7919 % 100003);
            const std::string name = "VARGAS TITO " + n, amount = n + "45";
            add({"5", n.c_str(), name.c_str(), amount.c_str(), "2024-04-02", "", "", n.c_str()});
        }
    }
};

QString dumpXlsx(const QString& path)
{
    QProcess python;
    // Runs the Python script named by VELUNDA_XLSX_DUMP on the workbook and returns what it
    // prints; the test fails if it takes over 60 seconds or exits non-zero.
    python.start(u"/usr/bin/python3"_s, {qEnvironmentVariable("VELUNDA_XLSX_DUMP"), path});
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QString::fromUtf8(python.readAllStandardOutput());
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file reads as an empty byte array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList entries(const QString& folder)
{
    // Hidden entries are listed too, so a leftover temporary file would show up in the checks.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The widths the grid shows, in its shown order, as the dump names the sheet's columns.
QString shownWidths(const DataGrid& grid, std::initializer_list<int> columns)
{
    // Letters start at A and follow the order given, so {2, 0} names column 2 A and column 0 B,
    // each with the grid's current width.
    QStringList widths;
    char16_t letter = u'A';
    for (int column : columns)
        widths << u"%1=%2"_s.arg(QChar(letter++)).arg(grid.columnWidth(column));
    return u"widths "_s + widths.join(u' ');
}

TEST(GridExport, WorkbookHoldsTheShownRowsAndColumnsWithNumbersAndDates)
{
    HoldersGrid fixture;
    QTemporaryDir folder;
    ScriptedDialogs dialogs;
    // A name typed without its extension gets it.
    dialogs.saveFileAnswers = {folder.filePath(u"becarios"_s)};
    exportGridToFile(fixture.grid, ExportFormat::Xlsx);

    // Only the save dialog is shown: a successful export shows no message.
    ASSERT_EQ(dialogs.log.size(), 1u);
    EXPECT_EQ(dialogs.log[0].kind, ScriptedDialogs::Shown::SaveFile);
    EXPECT_EQ(dialogs.log[0].text, u"Exportar a Excel"_s);
    EXPECT_EQ(entries(folder.path()), QStringList{u"becarios.xlsx"_s});
    const QStringList lines = dumpXlsx(folder.filePath(u"becarios.xlsx"_s)).split(u'\n', Qt::SkipEmptyParts);
    // Six lines: the frozen cell, the column widths, the header and the three rows left after the
    // filter.
    ASSERT_EQ(lines.size(), 6) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines[0], u"frozen A2"_s);
    // The sheet follows the shown order, with the moved Nombre first and the action and hidden
    // columns left out: grid columns 2, 0, 1, 3, 4, 5, 6, 8.
    EXPECT_EQ(lines[1], shownWidths(fixture.grid, {2, 0, 1, 3, 4, 5, 6, 8}));
    EXPECT_EQ(lines[2], u"*\"Nombre\" | *\"Nro.\" | *\"CI\" | *\"Monto\" | *\"Fecha\" | *\"Registro\" | *\"Vence\" | *\"Id\""_s);
    // Amounts become numbers with a money format, and fecha and registro become date values. The
    // codes keep their leading zeros as text, and vence, a column that mixes dates and words,
    // stays text.
    EXPECT_EQ(lines[3], u"\"MAMANI; ANA \"LA\"\" | \"1\" | \"0071234\" | 150 #,##0.00 | 2024-03-01 00:00:00 dd/mm/yyyy | "
                        "2024-03-01 08:05:09 dd/mm/yyyy hh:mm:ss | \"2024-05-01\" | 7"_s);
    EXPECT_EQ(lines[4], u"\"QUISPE LUIS\" | \"2\" | \"0080001\" | -25.5 #,##0.00 | 2024-02-29 00:00:00 dd/mm/yyyy | - | "
                        "\"pendiente\" | 8"_s);
    EXPECT_EQ(lines[5], u"\"ÑANDÚ SOL\" | \"4\" | \"0100003\" | 0 #,##0.00 | 2023-01-15 00:00:00 dd/mm/yyyy | "
                        "2023-01-15 00:00:00 dd/mm/yyyy hh:mm:ss | \"2024-06-01\" | 10"_s);
}

TEST(GridExport, CsvTakesTheLocalesSeparatorAndDecimalMark)
{
    const QByteArray bom = "\xEF\xBB\xBF";
    // Spanish (Bolivia) gives ; as separator and a decimal comma, English (United States) gives ,
    // and a decimal point. Each file starts with a UTF-8 byte order mark, ends its lines with CRLF
    // and quotes the first name with its quotes doubled.
    const struct {
        QLocale locale;
        QByteArray bytes;
    } cases[] = {
        {QLocale(QLocale::Spanish, QLocale::Bolivia),
         bom + "Nombre;Nro.;CI;Monto;Fecha;Registro;Vence;Id\r\n"
               "\"MAMANI; ANA \"\"LA\"\"\";1;0071234;150,00;2024-03-01;2024-03-01 08:05:09.000;2024-05-01;7\r\n"
               "QUISPE LUIS;2;0080001;-25,50;2024-02-29;;pendiente;8\r\n"
               "\xC3\x91" "AND\xC3\x9A SOL;4;0100003;0,00;2023-01-15;2023-01-15 00:00:00.000;2024-06-01;10\r\n"},
        {QLocale(QLocale::English, QLocale::UnitedStates),
         bom + "Nombre,Nro.,CI,Monto,Fecha,Registro,Vence,Id\r\n"
               "\"MAMANI; ANA \"\"LA\"\"\",1,0071234,150.00,2024-03-01,2024-03-01 08:05:09.000,2024-05-01,7\r\n"
               "QUISPE LUIS,2,0080001,-25.50,2024-02-29,,pendiente,8\r\n"
               "\xC3\x91" "AND\xC3\x9A SOL,4,0100003,0.00,2023-01-15,2023-01-15 00:00:00.000,2024-06-01,10\r\n"},
    };
    HoldersGrid fixture;
    for (const auto& c : cases) {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"becarios.csv"_s);
        // writeCsv takes the rows and the grid's export columns directly, with no dialog.
        EXPECT_EQ(writeCsv(fixture.rows, exportColumns(fixture.grid), path, c.locale), ExportOutcome::Written);
        EXPECT_EQ(readAll(path), c.bytes) << c.locale.name().toStdString();
    }
}

// A text that a spreadsheet program would run as a formula is written as text: the user
// name of a refused login lands in the audit trail as anyone typed it.
TEST(GridExport, CsvWritesFormulasAsText)
{
    RowSet rows;
    rows.addTextColumn(u"usuario"_s, 80);
    DataGrid grid;
    grid.setRowSet(&rows);
    GridColumn usuario;
    usuario.field = u"usuario"_s;
    usuario.title = u"Usuario"_s;
    grid.setColumns({usuario});
    // A leading =, @, +, - or tab gets an apostrophe so the text stays text, while plain numbers
    // such as -25 or +3,5 are left as they are. An = later in the text changes nothing. The
    // hyperlink is also quoted because it holds quotes and the separator.
    const std::pair<const char*, const char*> cases[] = {
        {"=HYPERLINK(\"http://x.example\";\"ver\")", "\"'=HYPERLINK(\"\"http://x.example\"\";\"\"ver\"\")\""},
        {"@SUM(A1:A9)", "'@SUM(A1:A9)"},
        {"+591 70000000", "'+591 70000000"},
        {"-2+3", "'-2+3"},
        {"-", "'-"},
        {"\tcmd", "'\tcmd"},
        {"-25", "-25"},
        {"+3,5", "+3,5"},
        {"ANA = LUIS", "ANA = LUIS"},
    };
    // The header line follows the byte order mark, then one line per case.
    QByteArray expected = "\xEF\xBB\xBFUsuario\r\n";
    for (const auto& [value, written] : cases) {
        rows.append();
        rows.setText(0, std::string_view(value));
        rows.post();
        expected += QByteArray(written) + "\r\n";
    }
    QTemporaryDir folder;
    const QString path = folder.filePath(u"bitacora.csv"_s);
    ASSERT_EQ(writeCsv(rows, exportColumns(grid), path, QLocale(QLocale::Spanish, QLocale::Bolivia)),
              ExportOutcome::Written);
    EXPECT_EQ(readAll(path), expected);
}

TEST(GridExport, AFolderThatCannotTakeTheFileIsToldAndNothingIsLeft)
{
    HoldersGrid fixture;
    QTemporaryDir folder;
    // A folder the file cannot go into, and a name already taken by a folder.
    const QString missing = folder.filePath(u"no-existe"_s);
    // A folder named lista.xlsx takes the name the export wants, so the second case must fail to
    // replace it and leave it as it was.
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"lista.xlsx"_s));
    const struct {
        QString path;
        QString message;
    } cases[] = {
        {missing + u"/lista.xlsx"_s,
         u"No se puede guardar en la carpeta «%1»: la carpeta no existe o no tiene permiso para escribir en ella. "
         "Elija otra carpeta."_s.arg(missing)},
        {folder.filePath(u"lista.xlsx"_s),
         u"No se pudo reemplazar el archivo «%1»: puede estar abierto en otro programa o protegido contra escritura."_s
             .arg(folder.filePath(u"lista.xlsx"_s))},
    };
    for (const auto& c : cases) {
        ScriptedDialogs dialogs;
        dialogs.saveFileAnswers = {c.path};
        exportGridToFile(fixture.grid, ExportFormat::Xlsx);
        EXPECT_EQ(dialogs.messages(), QStringList{c.message});
        // After either failure only the lista.xlsx folder remains: no file written and no
        // temporary file left.
        EXPECT_EQ(entries(folder.path()), QStringList{u"lista.xlsx"_s});
        EXPECT_TRUE(QFileInfo(folder.filePath(u"lista.xlsx"_s)).isDir());
    }
}

// An existing file stays as it was, and no half file is left, when the export is cancelled
// and when the disk takes no more (a file size limit cuts the writing short).
TEST(GridExport, ACancelOrAFailedWriteLeavesTheOldFileAndNoOther)
{
    HoldersGrid fixture;
    // Progress is reported every 512 rows; the extra rows reach a third report, at 1536 rows, and
    // make the file pass the 16 KiB limit.
    fixture.addMany(4000);
    const auto columns = exportColumns(fixture.grid);
    for (const ExportFormat format : {ExportFormat::Xlsx, ExportFormat::Csv}) {
        auto write = [&](const QString& path, const ExportProgress& progress) {
            return format == ExportFormat::Xlsx ? writeXlsx(fixture.rows, columns, path, progress)
                                                : writeCsv(fixture.rows, columns, path, QLocale(), progress);
        };
        QTemporaryDir folder;
        const QString path = folder.filePath(u"lista"_s);
        {
            // The old file is written first so each check can see it stays antes until a write
            // completes.
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("antes");
        }
        int calls = 0;
        EXPECT_EQ(write(path, [&](int written) {
                      EXPECT_EQ(written, 512 * ++calls);
                      return calls < 3;
                  }),
                  ExportOutcome::Cancelled);
        EXPECT_EQ(readAll(path), "antes");
        EXPECT_EQ(entries(folder.path()), QStringList{u"lista"_s});

        // Writing past the limit fails (EFBIG) instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit before{};
        getrlimit(RLIMIT_FSIZE, &before);
        rlimit small = before;
        // Caps the file size at 16 KiB, below what the full export needs, so the write fails part
        // way.
        small.rlim_cur = 16 * 1024;
        setrlimit(RLIMIT_FSIZE, &small);
        QString failure;
        try {
            write(path, {});
        } catch (const ExportError& e) {
            failure = QString::fromStdString(e.what());
        }
        // The limit is restored before the checks, so the later write is not cut short.
        setrlimit(RLIMIT_FSIZE, &before);
        EXPECT_EQ(failure, u"No se pudo escribir el archivo «%1». Revise que quede espacio libre en el disco."_s.arg(path));
        EXPECT_EQ(readAll(path), "antes");
        EXPECT_EQ(entries(folder.path()), QStringList{u"lista"_s});

        // Without the limit the same export replaces the old file.
        EXPECT_EQ(write(path, {}), ExportOutcome::Written);
        // A file over 16 KiB shows the full export got past the point where the limited one
        // failed.
        EXPECT_GT(readAll(path).size(), 16 * 1024);
        EXPECT_EQ(entries(folder.path()), QStringList{u"lista"_s});
    }
}

TEST(GridExport, ALongExportShowsAProgressDialogThatCancels)
{
    {
        // With an hour as the third argument no dialog appears at 50 of 100, and the call does not
        // cancel.
        ExportProgressDialog quick(nullptr, 100, std::chrono::hours(1));
        EXPECT_TRUE(quick(50));
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_EQ(qobject_cast<QProgressDialog*>(w), nullptr);
    }
    // With zero as the third argument, the first progress call shows the dialog.
    ExportProgressDialog slow(nullptr, 100, std::chrono::milliseconds(0));
    EXPECT_TRUE(slow(10));
    QProgressDialog* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == u"progresoExportacion"_s)
            shown = qobject_cast<QProgressDialog*>(w);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->value(), 10);
    EXPECT_EQ(shown->maximum(), 100);
    // Once the dialog is cancelled, the next progress call returns false, which stops the export.
    shown->cancel();
    EXPECT_FALSE(slow(20));
}

TEST(GridExport, EveryGridOffersTheExportInItsMenuAndOnCtrlE)
{
    HoldersGrid fixture;
    QStringList entriesShown;
    // The zero-delay timer fires once the menu's event loop runs, records each action with its
    // shortcut and closes the menu.
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions())
                entriesShown << action->text() + u' ' + action->shortcut().toString();
            menu->close();
        }
    });
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), fixture.grid.viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(fixture.grid.viewport(), &click);
    // Only the Excel entry has a shortcut, so the CSV entry ends in a bare space.
    EXPECT_EQ(entriesShown, (QStringList{u"Exportar a Excel (.xlsx)... Ctrl+E"_s, u"Exportar a CSV... "_s}));

    QTemporaryDir folder;
    ScriptedDialogs dialogs;
    dialogs.saveFileAnswers = {folder.filePath(u"lista.xlsx"_s)};
    // The accessible name becomes the suggested file name, with .xlsx added.
    fixture.grid.setAccessibleName(u"Días feriados"_s);
    fixture.grid.show();
    fixture.grid.activateWindow();
    // Ctrl+E reaches the grid only once its window is active and the grid holds focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fixture.grid));
    fixture.grid.setFocus();
    QTest::keyClick(&fixture.grid, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(dialogs.texts(ScriptedDialogs::Shown::SaveFile), QStringList{u"Exportar a Excel"_s});
    EXPECT_EQ(dialogs.suggestedNames, QStringList{u"Días feriados.xlsx"_s});
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(u"lista.xlsx"_s)));
}

// The save dialog offers the list's own name, as a name every folder can hold.
TEST(GridExport, TheOfferedFileNameIsTheListsName)
{
    // Characters such as : / " | ? are dropped, and a name left blank, or made only of such
    // characters and spaces, becomes lista.
    const std::pair<QString, QString> cases[] = {
        {u"Pagos del mes"_s, u"Pagos del mes"_s},
        {u"Comensales: 2024/03 \"A|B\"?"_s, u"Comensales 202403 AB"_s},
        {u" * "_s, u"lista"_s},
        {QString(), u"lista"_s},
    };
    for (const auto& [accessibleName, offered] : cases) {
        QWidget grid;
        grid.setAccessibleName(accessibleName);
        EXPECT_EQ(exportFileName(grid), offered) << accessibleName.toStdString();
    }
}

// The cashier's list holds its amounts in hundredths: the sheet has them in bolivianos.
TEST(GridExport, TheCashierListsAmountsAreBolivianos)
{
    FreshWindows fresh;
    TabSheetPagoCajaCentral& page = cashierPage();
    // One payment with monto 15050 is loaded into the page's dataset.
    loadPayments([] { return QByteArray(R"([{"ci":"4455667","nombreCompleto":"ANA MAMANI","monto":"15050",)"
                                        R"("mes":"3","numeroCheque":"901"}])"); },
                 page.MemDataset3());
    QTemporaryDir folder;
    const QString path = folder.filePath(u"caja.xlsx"_s);
    ScriptedDialogs dialogs;
    dialogs.saveFileAnswers = {path};
    exportGridToFile(*child<DataGrid>(&page, "DBGrid3"), ExportFormat::Xlsx);
    const QStringList lines = dumpXlsx(path).split(u'\n', Qt::SkipEmptyParts);
    // Four lines: the frozen cell, the widths, the header and the single payment.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[2], u"*\"Nro.\" | *\"CI\" | *\"Nombre Completo\" | *\"Monto\" | *\"C.1\" | *\"C2\" | *\"Mes\" | "
                        "*\"Cheque 1\" | *\"Cheque 2\""_s);
    // The 15050 hundredths appear as 150.5 with the money format.
    EXPECT_EQ(lines[3], u"\"1\" | \"4455667\" | \"ANA MAMANI\" | 150.5 #,##0.00 | \"1\" | \"1e\" | \"3\" | \"901\" | \"901\""_s);
}

} // namespace
