/*
 * Turns a text into the bar and space widths of a Code 128 set B symbol. Each character becomes a
 * symbol value, then a weighted check value and the stop are appended. Every value is looked up in
 * the pattern table and spelled out as single-digit run widths. moduleCount sums a run list to
 * give its total width.
 */
#include "report/Code128.h"

#include <numeric>

namespace report {

namespace {

// Widths of bar, space, bar, space, bar, space for the symbol values 0 to 105; 106 is the
// stop pattern with its final bar.
const char* const patterns[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112",
};

constexpr int startB = 104;
constexpr int fnc1Value = 102;
constexpr int stop = 106;

}  // namespace

std::optional<std::vector<std::uint8_t>> code128BRuns(const QString& text, bool fnc1)
{
    std::vector<int> values{startB};
    // Placed right after the start value, so FNC1 takes weight 1 in the check sum and the data
    // begin at weight 2.
    if (fnc1)
        values.push_back(fnc1Value);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 32 || u > 127)
            return std::nullopt;
        // Set B maps a character to its code minus 32: a space is 0 and 'A' is 33.
        values.push_back(u - 32);
    }
    // The start value counts once and every later value is multiplied by its position: for "A"
    // without FNC1, 104 + 1×33 = 137, and 137 mod 103 gives the check value 34.
    int check = values[0];
    for (size_t i = 1; i < values.size(); ++i)
        check += int(i) * values[i];
    values.push_back(check % 103);
    values.push_back(stop);

    std::vector<std::uint8_t> runs;
    // Six runs per value, plus one for the stop pattern's seventh run.
    runs.reserve(values.size() * 6 + 1);
    for (const int v : values)
        for (const char* p = patterns[v]; *p; ++p)
            runs.push_back(std::uint8_t(*p - '0'));
    return runs;
}

int moduleCount(const std::vector<std::uint8_t>& runs)
{
    return std::accumulate(runs.begin(), runs.end(), 0);
}

}  // namespace report
