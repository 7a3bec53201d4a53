// Run: bench_cashier --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
//          --benchmark_report_aggregates_only=true
// The goal: loading the list with its total, and writing the export, each within twice the
// bare parse of the same answer.
#include "GoalRunner.h"
#include "backend/LoadJsonRows.h"
#include "cashier/CashierFile.h"
#include "cashier/TabSheetPagoCajaCentral.h"
#include "rows/RowSet.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <QDir>
#include <QTemporaryDir>

#include <random>
#include <string>

namespace {

// The answer holds this many payment objects, so every benchmark below works on one array of
// 10,000 elements.
constexpr int kPayments = 10000;

// A month of 10,000 payments as the service sends them.
const QByteArray& answer()
{
    // Built once, on the first call, by a static local. BM_BareParse and the other benchmarks
    // fetch it before their timed loops, so the build is never measured, and all of them parse the
    // same text.
    static const QByteArray text = [] {
        // The fixed seed gives the same answer on every run, so figures stay comparable between
        // runs.
        std::mt19937 random(7);
        const char* names[] = {"MAMANI", "QUISPE", "PEÑA", "ÁLVAREZ", "CONDORI", "ROJAS", "JOSÉ", "ANA", "LUIS"};
        std::string out = "[";
        for (int i = 0; i < kPayments; ++i) {
            // A comma goes before every object except the first, which keeps the array valid JSON.
            out += i ? ",{" : "{";
            // This gives seven digits, from 1000000 + 0 up to 1000000 + 8999999 = 9999999.
            out += "\"ci\":\"" + std::to_string(1000000 + random() % 9000000) + "\"";
            out += ",\"nombreCompleto\":\"";
            // Three names are joined by spaces, for example "ROJAS ANA PEÑA". Some names hold
            // non-ASCII letters, so the parser also meets multibyte text.
            for (int w = 0; w < 3; ++w)
                out += std::string(w ? " " : "") + names[random() % std::size(names)];
            out += "\",\"monto\":\"" + std::to_string(random() % 500000) + "\"";
            // Cheque numbers cycle through 1001 to 9999, since 1001 + 8998 = 9999.
            out += ",\"mes\":\"03\",\"numeroCheque\":\"" + std::to_string(1001 + i % 8999) + "\"}";
        }
        out += "]";
        return QByteArray::fromStdString(out);
    }();
    return text;
}

void BM_BareParse(benchmark::State& state)
{
    const QByteArray& json = answer();
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element doc;
        // get() returns a non-zero error on failure. The run is then marked as failed,
        // MedianReporter ignores failed runs, and the goals that need this baseline are left out.
        if (parser.parse(json.constData(), size_t(json.size())).get(doc))
            state.SkipWithError("parse");
        // This keeps the parsed document from being optimised away, so the parse really is timed.
        benchmark::DoNotOptimize(doc);
    }
}
BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond);

// A single static row set is shared by BM_LoadWithTotal and BM_Export. Its columns are added only
// on the first call, when it still has none.
RowSet& paymentRows()
{
    static RowSet rows;
    if (rows.columnCount() == 0) {
        // the page's columns
        const std::pair<const char*, int> columns[] = {{"nro", 5}, {"ci", 8}, {"nombreCompleto", 30},
                                                       {"monto", 7}, {"c1", 1}, {"c2", 2}, {"mes", 2},
                                                       {"numeroCheque", 4}, {"numerocheque2", 4}};
        for (const auto& [name, size] : columns)
            rows.addTextColumn(QString::fromLatin1(name), size);
    }
    return rows;
}

void BM_LoadWithTotal(benchmark::State& state)
{
    RowSet& rows = paymentRows();
    for (auto _ : state) {
        const PaymentLoad load = loadPayments([] { return answer(); }, rows);
        if (!load.load.loaded())
            state.SkipWithError(load.load.error.toStdString().c_str());
        // The total is turned into its text inside the loop, so that formatting counts in the
        // load's time.
        benchmark::DoNotOptimize(cashierTotalText(load.total));
    }
}
BENCHMARK(BM_LoadWithTotal)->Unit(benchmark::kMillisecond);

// The answer's rows alone, into a row set reused between loads: no page staging copy, no
// strict amount, no fixed codes and no total. What the load costs beyond the bare parse.
void BM_RowsOnly(benchmark::State& state)
{
    RowSet rows;
    const std::pair<const char*, int> columns[] = {{"nro", 5}, {"ci", 8}, {"nombreCompleto", 30}, {"monto", 0},
                                                   {"mes", 2}, {"numeroCheque", 4}};
    for (const auto& [name, size] : columns)
        rows.addTextColumn(QString::fromLatin1(name), size);
    LoadOptions options;
    // "nro" is named as the row-number column and is absent from the key map below, so it is not
    // read from the answer.
    options.rowNumberColumn = QStringLiteral("nro");
    const KeyMap keys = sameNames({"ci", "nombreCompleto", "monto", "mes", "numeroCheque"});
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadJsonRows(answer(), rows, keys, options).elements);
}
BENCHMARK(BM_RowsOnly)->Unit(benchmark::kMillisecond);

void BM_Export(benchmark::State& state)
{
    RowSet& rows = paymentRows();
    // One load before the loop fills the rows, so the timed part is only building the export bytes
    // and writing the file.
    loadPayments([] { return answer(); }, rows);
    // The folder and caja.txt in it are removed when the function returns.
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("caja.txt"));
    for (auto _ : state)
        writeFileWhole(path, cashierFileBytes(rows));
}
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Both goals compare median CPU times (wallTime keeps its false default) with BM_BareParse and
    // are met at a ratio of 2 or less. BM_RowsOnly has no goal and appears only in the console
    // table.
    return bench::runWithGoals(argc, argv, {
    {"cashier list load with its total / bare parse", "BM_LoadWithTotal", "BM_BareParse", bench::Bound::AtMost, 2},
    {"cashier export / bare parse", "BM_Export", "BM_BareParse", bench::Bound::AtMost, 2},
    });
}
