// Run: bench_rows --benchmark_counters_tabular=true
// First the goals (a wide answer's load against the bare parse of its bytes, and the row
// set's memory after a load and at the peak of a reload), then the detailed benchmarks.
#include "Goals.h"
#include "backend/LoadJsonRows.h"
#include "rows/RowSet.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <QString>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <string>

// Every allocation of the program is counted, so that the peak of a reload is the memory it
// really takes, whatever takes it.
namespace {
// The bytes held by all live allocations, counted by malloc_usable_size; peakBytes is the highest
// value liveBytes has reached since peakBytes was last reset.
std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};

// A null block becomes std::bad_alloc, as operator new requires; otherwise the block's usable size
// is added to the live count.
void* counted(void* block)
{
    if (!block)
        throw std::bad_alloc();
    const std::size_t live = liveBytes += malloc_usable_size(block);
    std::size_t peak = peakBytes.load();
    // Raises the peak to the new live count unless another thread has already raised it higher; a
    // failed compare_exchange_weak reloads peak, and the loop retries while live is still above
    // it.
    while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {
    }
    return block;
}

// A null pointer is ignored, as delete of null must be; the size subtracted is the same usable
// size that was counted on allocation, so the count returns to where it was.
void uncounted(void* block)
{
    if (block) {
        liveBytes -= malloc_usable_size(block);
        std::free(block);
    }
}
}  // namespace

// A request for zero bytes still allocates one byte, so each new returns a distinct pointer.
void* operator new(std::size_t size) { return counted(std::malloc(size ? size : 1)); }
void* operator new[](std::size_t size) { return counted(std::malloc(size ? size : 1)); }
void* operator new(std::size_t size, std::align_val_t align)
{
    // aligned_alloc needs a size that is a multiple of the alignment, so the size is rounded up:
    // 10 bytes at alignment 64 become 64, and 100 bytes become 128.
    return counted(std::aligned_alloc(std::size_t(align), (size + std::size_t(align) - 1) / std::size_t(align) * std::size_t(align)));
}
void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
// Built on the throwing form, so the block is counted the same way, and null is returned where
// that form would throw.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return operator new(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return operator new(size, std::nothrow); }
// Every delete form, sized or aligned, ends in uncounted, since every block came from malloc or
// aligned_alloc and goes back through std::free.
void operator delete(void* block) noexcept { uncounted(block); }
void operator delete[](void* block) noexcept { uncounted(block); }
void operator delete(void* block, std::size_t) noexcept { uncounted(block); }
void operator delete[](void* block, std::size_t) noexcept { uncounted(block); }
void operator delete(void* block, std::align_val_t) noexcept { uncounted(block); }
void operator delete[](void* block, std::align_val_t) noexcept { uncounted(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { uncounted(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { uncounted(block); }

namespace {

constexpr int kRows = 100000;
constexpr int kMembers = 20;

// Two-digit, zero-padded names: memberName(7) is "c07" and memberName(19) is "c19".
QString memberName(int i) { return QStringLiteral("c%1").arg(i, 2, 10, QLatin1Char('0')); }

// 100,000 flat objects of 20 string members, values of 2 to 14 letters with some accents.
const std::string& answer()
{
    static const std::string text = [] {
        // The fixed seed gives the same answer on every run.
        std::mt19937 random(42);
        const char* letters[] = {"a", "b", "e", "i", "o", "u", "n", "r", "s", "t", "l", "m",
                                 "\xC3\xB1", "\xC3\xA1", "A", "N", "R", "1", "2", " "};
        std::string out = "[";
        out.reserve(36u << 20);
        for (int r = 0; r < kRows; ++r) {
            out += r ? ",{" : "{";
            for (int m = 0; m < kMembers; ++m) {
                out += m ? ",\"" : "\"";
                out += memberName(m).toStdString();
                out += "\":\"";
                // 2 plus a remainder from 0 to 12 gives values of 2 to 14 entries.
                const int length = 2 + int(random() % 13);
                for (int k = 0; k < length; ++k)
                    out += letters[random() % std::size(letters)];
                out += '"';
            }
            out += '}';
        }
        out += ']';
        return out;
    }();
    return text;
}

void declareColumns(RowSet& rows, KeyMap& keyMap)
{
    for (int m = 0; m < kMembers; ++m) {
        // Each member becomes a text column of width 50 under its own name, and the key map sends
        // the member to that column.
        rows.addTextColumn(memberName(m), 50);
        keyMap.emplace_back(memberName(m), memberName(m));
    }
}

void BM_BareDomParse(benchmark::State& state)
{
    const std::string& json = answer();
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element document;
        // true lets simdjson copy the unpadded std::string into its own padded buffer; the parser
        // is created once and keeps its buffers between iterations.
        if (parser.parse(json.data(), json.size(), true).get(document))
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(json.size()));
    state.counters["answerMB"] = double(json.size()) / (1 << 20);
}

// The same parse with a fresh parser each time (what a load pays for its buffers).
void BM_BareDomParseFreshParser(benchmark::State& state)
{
    const std::string& json = answer();
    for (auto _ : state) {
        simdjson::dom::parser parser;
        simdjson::dom::element document;
        if (parser.parse(json.data(), json.size(), true).get(document))
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(json.size()));
}

void BM_LoadJsonRows(benchmark::State& state)
{
    const std::string& json = answer();
    RowSet rows;
    KeyMap keyMap;
    declareColumns(rows, keyMap);
    for (auto _ : state) {
        const LoadResult result = LoadJsonRows(
            QByteArrayView(json.data(), qsizetype(json.size())), rows, keyMap);
        // Every iteration loads the same answer into the same rows and must report all 100,000
        // elements.
        if (result.elements != kRows)
            state.SkipWithError("wrong row count");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(json.size()));
    // Measured after the last load: the row set's own bytes, in MiB and as a multiple of the
    // answer's size.
    state.counters["rowSetMB"] = double(rows.allocatedBytes()) / (1 << 20);
    state.counters["rowSet/answer"] = double(rows.allocatedBytes()) / double(json.size());
}

RowSet& loadedRows()
{
    static RowSet rows;
    // Loaded on first use and then shared by both filter benchmarks, which only switch filtering
    // on and off.
    if (rows.rowCount() == 0) {
        KeyMap keyMap;
        declareColumns(rows, keyMap);
        LoadJsonRows(QByteArrayView(answer().data(), qsizetype(answer().size())), rows, keyMap);
    }
    return rows;
}

// A substring filter as the list pages use it: switch on over all rows, then off again.
void BM_SubstringFilterUtf8(benchmark::State& state)
{
    RowSet& rows = loadedRows();
    const int column = rows.columnIndex(u"c07");
    const std::string needle = "an";
    for (auto _ : state) {
        // The test reads each row's UTF-8 bytes directly, without building a QString.
        rows.setFilter([column, &needle](const RowSet& set, int row) {
            return set.utf8(row, column).find(needle) != std::string_view::npos;
        });
        rows.setFiltered(true);
        benchmark::DoNotOptimize(rows.visibleCount());
        rows.setFiltered(false);
    }
    // The filter holds a reference to needle, a local of this function, while rows is static and
    // lives on after it, so the filter is cleared before returning.
    rows.setFilter(nullptr);
}

// The same filter written against QString texts (each row's text converted once).
void BM_SubstringFilterQString(benchmark::State& state)
{
    RowSet& rows = loadedRows();
    const int column = rows.columnIndex(u"c07");
    const QString needle = QStringLiteral("an");
    for (auto _ : state) {
        rows.setFilter([column, &needle](const RowSet& set, int row) {
            // text() yields a QString for every row tested, so that conversion is part of the
            // timed filter.
            return set.text(row, column).contains(needle);
        });
        rows.setFiltered(true);
        benchmark::DoNotOptimize(rows.visibleCount());
        rows.setFiltered(false);
    }
    rows.setFilter(nullptr);
}

QByteArrayView answerView() { return QByteArrayView(answer().data(), qsizetype(answer().size())); }

void printGoals()
{
    const double answerBytes = double(answer().size());
    simdjson::dom::parser parser;
    RowSet rows;
    KeyMap keyMap;
    declareColumns(rows, keyMap);
    bool loaded = true;
    // The bare parse and the load take turns over five rounds; medians[1] / medians[0] is the
    // load's time divided by the parse's time.
    const std::vector<double> medians = bench::interleavedMedians(
        5,
        [&] {
            simdjson::dom::element document;
            // loaded stays true only while every parse and every load succeeds.
            loaded = !parser.parse(answer().data(), answer().size(), true).get(document) && loaded;
        },
        [&] { loaded = LoadJsonRows(answerView(), rows, keyMap).elements == kRows && loaded; });
    if (!loaded)
        std::printf("bench_rows: the answer did not load\n");
    bench::printGoal("LoadJsonRows 100,000 x 20 / bare DOM parse (CPU)", medians[1] / medians[0],
                     bench::Bound::AtMost, 1.6);

    // The memory of a first load and of a reload into the same rows: the row set's own bytes
    // after it, and everything the reload holds at its peak (the rows it replaces included).
    RowSet fresh;
    declareColumns(fresh, keyMap);
    LoadJsonRows(answerView(), fresh, keyMap);
    const double afterLoad = double(fresh.allocatedBytes());
    // liveBytes already holds the rows of the first load; resetting peakBytes to it makes the peak
    // below count only what the reload adds on top.
    const std::size_t before = liveBytes;
    peakBytes = before;
    LoadJsonRows(answerView(), fresh, keyMap);
    const double reloadPeak = afterLoad + double(peakBytes - before);   // the old rows and what came beside them
    bench::printGoal("row set memory after a load / answer bytes", afterLoad / answerBytes, bench::Bound::AtMost, 1.0);
    bench::printGoal("row set memory at the peak of a reload / answer bytes", reloadPeak / answerBytes,
                     bench::Bound::AtMost, 1.2);
    bench::printGoal("row set memory after the reload / answer bytes", double(fresh.allocatedBytes()) / answerBytes,
                     bench::Bound::AtMost, 1.0);
}

}  // namespace

BENCHMARK(BM_BareDomParse)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_BareDomParseFreshParser)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_LoadJsonRows)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_SubstringFilterUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubstringFilterQString)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The goals are measured and printed before Google Benchmark reads the command line and runs
    // the detailed benchmarks.
    printGoals();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
