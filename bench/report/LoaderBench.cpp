// The shared report loader on a 10,000-row answer of the cheque's thirteen keys, against the
// bare parse of the same bytes and a plain load into the row set; and the cost of an answer
// whose numbers are sent as JSON numbers with decimals (read a second time, as strings).
#include "GoalRunner.h"
#include "backend/LoadJsonRows.h"
#include "report/loader/ReportLoader.h"
#include "rows/RowSet.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <string>

namespace {

// Every row gets a distinct index i, so the kem, recibo, nombreCompleto, ci and cuenta values that
// embed it all differ from row to row.
constexpr int kRows = 10000;

std::string makeAnswer(bool decimalNumbers)
{
    // One JSON array of flat objects, with a comma written before every element but the first.
    std::string json = "[";
    for (int i = 0; i < kRows; ++i) {
        if (i)
            json += ',';
        const std::string n = std::to_string(i);
        // Every member is a string except dias, which is the number 30.0 when decimalNumbers is
        // set; monto runs 1000 to 1899 by i % 900, and numeroCheque equals i, since i never
        // reaches 10,000.
        json += R"({"kem":"K)" + n + R"(","mes":"4","dias":)" + (decimalNumbers ? "30.0" : R"("30")") +
                R"(,"monto":")" + std::to_string(1000 + i % 900) + R"(","recibo":"R)" + n +
                R"(","idPlanilla":"2","nombreCompleto":"NOMBRE APELLIDO PATERNO MATERNO )" + n +
                R"(","ci":")" + std::to_string(4000000 + i) + R"(","fechaFinal":"2024-12-31",)"
                R"("facultad":"FACULTAD DE CIENCIAS ECONOMICAS","cuenta":"10000)" + n +
                R"(","numeroCheque":")" + std::to_string(i % 10000) + R"(","numeroPlanilla":"7"})";
    }
    return json + "]";
}

const std::string& answer(bool decimalNumbers = false)
{
    // Both answers are built on the first call, whichever one is asked for, so neither build falls
    // inside a timed loop.
    static const std::string strings = makeAnswer(false);
    static const std::string decimals = makeAnswer(true);
    return decimalNumbers ? decimals : strings;
}

void declare(RowSet& rows)
{
    // Twelve text columns of width 200; monto and idPlanilla, declared below, are the only integer
    // columns.
    for (const char* name : {"kem", "mes", "dias", "recibo", "nombreCompleto", "ci", "fechaFinal",
                             "facultad", "estadoDetallePlanilla", "cuenta", "numeroCheque", "numeroPlanilla"})
        rows.addTextColumn(QString::fromUtf8(name), 200);
    rows.addIntegerColumn(QStringLiteral("monto"));
    rows.addIntegerColumn(QStringLiteral("idPlanilla"));
}

report::LoadRules rules()
{
    report::LoadRules s;
    s.keys = sameNames({"kem", "mes", "dias", "monto", "recibo", "nombreCompleto", "ci", "fechaFinal",
                        "facultad", "idPlanilla", "cuenta", "numeroCheque", "numeroPlanilla"});
    s.options.clearing = LoadOptions::Clearing::WhenNotEmpty;
    // monto must fit a signed 32-bit integer, from -2,147,483,648 to 2,147,483,647.
    s.options.strict = {{QStringLiteral("monto"), -2147483648LL, 2147483647LL}};
    return s;
}

// A view over the string's bytes without a copy, so the timed loads read the cached answer in
// place.
QByteArrayView view(const std::string& s) { return QByteArrayView(s.data(), qsizetype(s.size())); }

void BM_BareDomParse(benchmark::State& state)
{
    const std::string& json = answer();
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element doc;
        // Passing true lets simdjson copy the bytes into a padded buffer, since a std::string has
        // no padding past its end; the parser is reused, so its buffers are allocated only once.
        if (parser.parse(json.data(), json.size(), true).get(doc))
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(doc);
    }
    state.counters["answerMB"] = double(json.size()) / (1 << 20);
}

void BM_LoadJsonRows(benchmark::State& state)
{
    // Argument 0 loads the answer whose values are all strings, and 1 loads the one with decimal
    // numbers.
    const bool decimals = state.range(0) != 0;
    RowSet rows;
    declare(rows);
    const report::LoadRules s = rules();
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadJsonRows(view(answer(decimals)), rows, s.keys, s.options));
    // The row count left by the last iteration's load.
    state.counters["rows"] = rows.rowCount();
}

void BM_ReportLoader(benchmark::State& state)
{
    const bool decimals = state.range(0) != 0;
    RowSet rows;
    declare(rows);
    const report::LoadRules s = rules();
    for (auto _ : state) {
        const report::ReportLoad load = report::loadReportRows(view(answer(decimals)), rows, s);
        if (!load.loaded())
            state.SkipWithError("load failed");
    }
    state.counters["rows"] = rows.rowCount();
}

}  // namespace

BENCHMARK(BM_BareDomParse)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_LoadJsonRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_ReportLoader)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1);

int main(int argc, char** argv)
{
    // Both goals use the all-string answer (argument 0) and allow at most 1.6 times the bare
    // parse's time.
    return bench::runWithGoals(argc, argv, {
    {"shared report loader, 10,000 x 13 / bare DOM parse", "BM_ReportLoader/0", "BM_BareDomParse",
     bench::Bound::AtMost, 1.6},
    {"LoadJsonRows, 10,000 x 13 / bare DOM parse", "BM_LoadJsonRows/0", "BM_BareDomParse", bench::Bound::AtMost, 1.6},
    });
}
