/*
 * Turns a registered payroll into per-holder payment lines and cashier records, and later gives a
 * verified payroll's lines ticket pickup times. processPayroll reads the period, builds a
 * working-day table, pays each active holder who overlaps the period the daily rate per working
 * day, and numbers receipts and cheques from counters kept in the settings table, which it writes
 * back at the end. processTicketWindow then stamps lines that have no time yet with times inside a
 * window. Both mark their source row 'PROCESADO' as their last write.
 */
#include "PayrollRules.h"

#include "Database.h"
#include "Text.h"

#include <cstdio>
#include <string>
#include <vector>

namespace server {

namespace {

// Reads an integer setting; a missing row and a value that parseId rejects both give the fallback,
// so an empty settings table still yields the built-in defaults.
std::int64_t setting(Database& db, const char* key, std::int64_t fallback)
{
    auto value = queryText(db, "SELECT value FROM settings WHERE key = ?1", key);
    if (!value)
        return fallback;
    auto number = parseId(*value);
    return number ? *number : fallback;
}

// Upsert: inserts the key or overwrites its value, stored as decimal text so that setting can read
// it back.
void storeSetting(Database& db, const char* key, std::int64_t value)
{
    db.query("INSERT INTO settings(key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value")
        .bind(1, key)
        .bind(2, std::to_string(value))
        .run();
}

// Zero-pads to at least two digits, so month 3 gives "03".
std::string twoDigits(int n)
{
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02d", n);
    return buffer;
}

} // namespace

bool processPayroll(Database& db, std::int64_t payrollId)
{
    std::string startText, endText, monthText;
    {
        auto st = db.query("SELECT start_date, end_date, month FROM payrolls WHERE id = ?1 AND state = 'REGISTRADO'");
        st.bind(1, payrollId);
        if (!st.step())
            return false;
        startText = st.text(0);
        endText = st.text(1);
        monthText = st.text(2);
    }
    const auto start = parseDate(startText);
    const auto end = parseDate(endText);
    const auto month = monthNumber(monthText);
    // An unparsable date or month, or an end before the start, rejects the payroll before anything
    // is written.
    if (!start || !end || !month || *end < *start)
        return false;

    // Working days of the period: Monday to Friday, less the holidays in force.
    const std::int64_t span = *end - *start + 1;
    std::vector<char> working(static_cast<std::size_t>(span), 0);
    for (std::int64_t d = 0; d < span; ++d)
        working[static_cast<std::size_t>(d)] = weekday(*start + d) < 5 ? 1 : 0;
    {
        auto st = db.query("SELECT date FROM holidays WHERE state <> 'ANULADO' AND date BETWEEN ?1 AND ?2");
        st.bind(1, startText).bind(2, endText);
        // Each holiday in the period clears its day; weekend holidays and duplicate dates change
        // nothing, because those days are already 0.
        while (st.step())
            if (auto day = parseDate(st.text(0)))
                working[static_cast<std::size_t>(*day - *start)] = 0;
    }
    // prefix[i] = working days among the first i days of the period
    std::vector<std::int64_t> prefix(working.size() + 1, 0);
    // For example, working = 1,1,0,1 gives prefix = 0,1,2,2,3, so offsets 1..3 hold prefix[4] -
    // prefix[1] = 2 working days.
    for (std::size_t i = 0; i < working.size(); ++i)
        prefix[i + 1] = prefix[i] + working[i];

    const std::int64_t rate = setting(db, "daily_rate", kDefaultDailyRate);
    // The counters continue from the last processed payroll; every line uses up a receipt, but
    // only cheque payments use up a cheque number.
    std::int64_t receipt = setting(db, "next_receipt", 100001);
    std::int64_t cheque = setting(db, "next_cheque", 1001);
    const std::string monthCode = twoDigits(*month);
    const std::string year = endText.substr(0, 4);

    auto line = db.query("INSERT INTO payroll_lines(payroll_id, holder_id, days, amount, receipt, cheque_number) "
                         "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    auto cash = db.query("INSERT INTO cashier_records(payroll_id, ci, full_name, amount_cents, month, year, "
                         "cheque_number) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    auto holders = db.query("SELECT id, start_date, end_date, payment_form, ci, surnames || ' ' || names "
                            "FROM holders WHERE application_state = 'ACTIVO' AND start_date <= ?2 AND end_date >= ?1 "
                            "ORDER BY faculty, surnames, names, id");
    holders.bind(1, startText).bind(2, endText);
    while (holders.step()) {
        const auto from = parseDate(holders.text(1));
        const auto to = parseDate(holders.text(2));
        if (!from || !to)
            continue;
        // a and b are the holder's active days clipped to the period, as offsets from its start: a
        // holder who starts before the period gets a = 0, and one who ends after it gets b = span
        // - 1.
        const std::int64_t a = std::max(*from, *start) - *start;
        const std::int64_t b = std::min(*to, *end) - *start;
        if (b < a)
            continue;
        // Counts working days in offsets a..b inclusive, hence b + 1; a holder whose overlap holds
        // only weekends or holidays gets no line.
        const std::int64_t days = prefix[static_cast<std::size_t>(b + 1)] - prefix[static_cast<std::size_t>(a)];
        if (days <= 0)
            continue;
        const std::int64_t amount = days * rate;
        std::string chequeNumber;
        const bool byCheque = holders.text(3) == "CHEQUE";
        if (byCheque) {
            chequeNumber = std::to_string(cheque);
            // After "9999" the next cheque is "1001".
            cheque = cheque >= 9999 ? 1001 : cheque + 1; // cheque numbers have four digits
        }
        // The statement is reused for each holder, and every parameter is rebound each time, with
        // an empty cheque number for non-cheque payments.
        line.bind(1, payrollId)
            .bind(2, holders.integer(0))
            .bind(3, days)
            .bind(4, amount)
            .bind(5, std::to_string(receipt++))
            .bind(6, chequeNumber);
        line.run();
        if (byCheque) {
            // The cashier record stores the amount times 100 as cents: 5 working days at rate 12
            // give 60, stored as 6000.
            cash.bind(1, payrollId)
                .bind(2, holders.text(4))
                .bind(3, holders.text(5))
                .bind(4, amount * 100)
                .bind(5, monthCode)
                .bind(6, year)
                .bind(7, chequeNumber);
            cash.run();
        }
    }
    // Saved after the loop, so the next payroll continues the numbering.
    storeSetting(db, "next_receipt", receipt);
    storeSetting(db, "next_cheque", cheque);
    // Only registered holidays become processed; annulled ones keep their state.
    db.query("UPDATE holidays SET state = 'PROCESADO' WHERE state = 'REGISTRADO' AND date BETWEEN ?1 AND ?2")
        .bind(1, startText)
        .bind(2, endText)
        .run();
    db.query("UPDATE payrolls SET state = 'PROCESADO' WHERE id = ?1").bind(1, payrollId).run();
    return true;
}

bool processTicketWindow(Database& db, std::int64_t windowId)
{
    std::int64_t payrollId = 0, quantity = 0;
    std::string startsAt, endsAt;
    {
        auto st = db.query("SELECT w.payroll_id, w.starts_at, w.ends_at, w.quantity FROM ticket_windows w "
                           "JOIN payrolls p ON p.id = w.payroll_id "
                           "WHERE w.id = ?1 AND w.state = 'REGISTRADO' AND p.state = 'VERIFICADO'");
        st.bind(1, windowId);
        if (!st.step())
            return false;
        payrollId = st.integer(0);
        startsAt = st.text(1);
        endsAt = st.text(2);
        quantity = st.integer(3);
    }
    const auto from = parseDateTime(startsAt);
    const auto to = parseDateTime(endsAt);
    if (!from || !to || *to < *from)
        return false;

    std::vector<std::int64_t> lines;
    {
        auto st = db.query("SELECT l.id FROM payroll_lines l JOIN holders h ON h.id = l.holder_id "
                           "WHERE l.payroll_id = ?1 AND l.ticket_at = '' ORDER BY h.faculty, h.surnames, h.names, l.id");
        st.bind(1, payrollId);
        // Lines are taken in faculty and name order; a quantity of 0 takes every unticketed line,
        // and any other quantity stops the reading after that many lines.
        while (st.step() && (quantity == 0 || static_cast<std::int64_t>(lines.size()) < quantity))
            lines.push_back(st.integer(0));
    }
    // With n = 4 and a window 100 units long, the times are start + 0, 25, 50 and 75, with integer
    // division rounding down; n = 0 writes no times but still closes the window.
    const std::int64_t n = static_cast<std::int64_t>(lines.size());
    auto update = db.query("UPDATE payroll_lines SET ticket_at = ?1, ticket_window_id = ?2 WHERE id = ?3");
    for (std::int64_t i = 0; i < n; ++i) {
        // Evenly spread from the window's start; the last one is still before its end.
        const std::int64_t at = *from + (*to - *from) * i / n;
        update.bind(1, formatDateTime(at)).bind(2, windowId).bind(3, lines[static_cast<std::size_t>(i)]);
        update.run();
    }
    db.query("UPDATE ticket_windows SET state = 'PROCESADO' WHERE id = ?1").bind(1, windowId).run();
    return true;
}

} // namespace server
