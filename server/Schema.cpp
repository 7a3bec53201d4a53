#include "Schema.h"

#include "Database.h"

#include <string>
#include <vector>

namespace server {

namespace {

// Each entry moves the schema one version forward. Never edit a released step:
// add a new one.
const std::vector<const char*>& steps()
{
    // Built once, on the first call, as a function-local static. Index 0 holds step 1, so a
    // database at user_version v runs all[v] next and then records v + 1.
    static const std::vector<const char*> all = {
        // 1: the whole first schema
        R"sql(
CREATE TABLE settings (
    key   TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
CREATE TABLE users (
    id            INTEGER PRIMARY KEY,
    full_name     TEXT NOT NULL,
    ci            TEXT NOT NULL DEFAULT '',
    phone         TEXT NOT NULL DEFAULT '',
    email         TEXT NOT NULL DEFAULT '',
    username      TEXT NOT NULL UNIQUE,
    password_hash TEXT NOT NULL,
    state         TEXT NOT NULL DEFAULT 'ACTIVO'
);
CREATE INDEX users_email ON users(email COLLATE NOCASE);
CREATE TABLE roles (
    id   INTEGER PRIMARY KEY,
    name TEXT NOT NULL UNIQUE
);
CREATE TABLE user_roles (
    id      INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id),
    role_id INTEGER NOT NULL REFERENCES roles(id),
    state   TEXT NOT NULL DEFAULT 'ACTIVO',
    UNIQUE (user_id, role_id)
);
CREATE TABLE recovery_codes (
    id         INTEGER PRIMARY KEY,
    user_id    INTEGER NOT NULL REFERENCES users(id),
    code_hash  BLOB NOT NULL,
    expires_at INTEGER NOT NULL,
    used       INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX recovery_codes_hash ON recovery_codes(code_hash);
CREATE TABLE announcements (
    id       INTEGER PRIMARY KEY,
    title    TEXT NOT NULL,
    detail   TEXT NOT NULL,
    date     TEXT NOT NULL,
    document TEXT NOT NULL DEFAULT '',
    user_id  INTEGER NOT NULL REFERENCES users(id),
    state    TEXT NOT NULL DEFAULT 'ACTIVO'
);
CREATE TABLE holders (
    id                INTEGER PRIMARY KEY,
    kem               TEXT NOT NULL,
    surnames          TEXT NOT NULL,
    names             TEXT NOT NULL,
    ci                TEXT NOT NULL DEFAULT '',
    mobile            TEXT NOT NULL DEFAULT '',
    phone             TEXT NOT NULL DEFAULT '',
    faculty           TEXT NOT NULL,
    career            TEXT NOT NULL DEFAULT '',
    modality          TEXT NOT NULL DEFAULT '',
    kind              TEXT NOT NULL,
    application_state TEXT NOT NULL,
    account           TEXT NOT NULL DEFAULT '',
    payment_form      TEXT NOT NULL,
    operation         TEXT NOT NULL DEFAULT '',
    start_date        TEXT NOT NULL,
    end_date          TEXT NOT NULL,
    year              TEXT NOT NULL,
    remark            TEXT NOT NULL DEFAULT ''
);
CREATE INDEX holders_search ON holders(faculty, kind, year);
CREATE INDEX holders_year ON holders(year);
CREATE INDEX holders_kem ON holders(kem);
CREATE TABLE folders (
    id              INTEGER PRIMARY KEY,
    kem             TEXT NOT NULL,
    student_name    TEXT NOT NULL,
    ci              TEXT NOT NULL DEFAULT '',
    faculty         TEXT NOT NULL,
    career          TEXT NOT NULL DEFAULT '',
    becado          TEXT NOT NULL DEFAULT '',
    year            TEXT NOT NULL,
    kind            TEXT NOT NULL,
    document        TEXT NOT NULL DEFAULT '',
    state           TEXT NOT NULL DEFAULT '',
    uploader        TEXT NOT NULL DEFAULT '',
    registered_date TEXT NOT NULL DEFAULT '',
    registered_time TEXT NOT NULL DEFAULT '',
    UNIQUE (kem, year)
);
CREATE INDEX folders_search ON folders(faculty, kind, year);
CREATE INDEX folders_uploader ON folders(uploader, registered_date);
CREATE TABLE document_log (
    id       INTEGER PRIMARY KEY,
    username TEXT NOT NULL,
    document TEXT NOT NULL,
    at       TEXT NOT NULL
);
CREATE TABLE payrolls (
    id          INTEGER PRIMARY KEY,
    number      TEXT NOT NULL,
    description TEXT NOT NULL DEFAULT '',
    state       TEXT NOT NULL,
    cash_start  TEXT NOT NULL,
    cash_end    TEXT NOT NULL,
    start_date  TEXT NOT NULL,
    end_date    TEXT NOT NULL,
    month       TEXT NOT NULL,
    created_by  INTEGER REFERENCES users(id),
    verified_by INTEGER REFERENCES users(id),
    annulled_by INTEGER REFERENCES users(id)
);
CREATE TABLE payroll_lines (
    id               INTEGER PRIMARY KEY,
    payroll_id       INTEGER NOT NULL REFERENCES payrolls(id),
    holder_id        INTEGER NOT NULL REFERENCES holders(id),
    days             INTEGER NOT NULL,
    amount           INTEGER NOT NULL,
    receipt          TEXT NOT NULL,
    cheque_number    TEXT NOT NULL DEFAULT '',
    ticket_at        TEXT NOT NULL DEFAULT '',
    ticket_window_id INTEGER
);
CREATE INDEX payroll_lines_payroll ON payroll_lines(payroll_id);
CREATE TABLE cashier_records (
    id            INTEGER PRIMARY KEY,
    payroll_id    INTEGER NOT NULL REFERENCES payrolls(id),
    ci            TEXT NOT NULL,
    full_name     TEXT NOT NULL,
    amount_cents  INTEGER NOT NULL,
    month         TEXT NOT NULL,
    year          TEXT NOT NULL,
    cheque_number TEXT NOT NULL
);
CREATE INDEX cashier_records_month ON cashier_records(year, month);
CREATE TABLE holidays (
    id          INTEGER PRIMARY KEY,
    date        TEXT NOT NULL,
    description TEXT NOT NULL DEFAULT '',
    state       TEXT NOT NULL,
    user_id     INTEGER REFERENCES users(id)
);
CREATE TABLE ticket_windows (
    id          INTEGER PRIMARY KEY,
    payroll_id  INTEGER NOT NULL REFERENCES payrolls(id),
    starts_at   TEXT NOT NULL,
    ends_at     TEXT NOT NULL,
    description TEXT NOT NULL DEFAULT '',
    quantity    INTEGER NOT NULL,
    state       TEXT NOT NULL,
    user_id     INTEGER REFERENCES users(id)
);
CREATE TABLE dining_registrations (
    id        INTEGER PRIMARY KEY,
    holder_id INTEGER NOT NULL REFERENCES holders(id),
    date      TEXT NOT NULL,
    time      TEXT NOT NULL,
    device    TEXT NOT NULL
);
CREATE INDEX dining_registrations_date ON dining_registrations(date);
)sql",
        // 2: the search lists come out in these orders without a sort step
        R"sql(
CREATE INDEX holders_order ON holders(faculty, surnames, names);
CREATE INDEX folders_order ON folders(faculty, student_name);
)sql",
        // 3: the holder and folder searches test year and kind on the ordering
        // index, so they read only the rows they answer with
        R"sql(
DROP INDEX holders_order;
CREATE INDEX holders_order ON holders(faculty, surnames, names, id, year, kind);
DROP INDEX folders_order;
CREATE INDEX folders_order ON folders(faculty, student_name, id, year, kind);
)sql",
        // 4: what holders paid at the cashier for their valorado form, with the
        // day the cashier took it; the month payment detail reads the payments
        // inside a payroll's cashier period
        R"sql(
CREATE TABLE valorado_payments (
    id        INTEGER PRIMARY KEY,
    holder_id INTEGER NOT NULL REFERENCES holders(id),
    paid_on   TEXT NOT NULL,
    receipt   TEXT NOT NULL,
    amount    INTEGER NOT NULL
);
CREATE INDEX valorado_payments_date ON valorado_payments(paid_on);
-- a payer's line in the payroll is found at once, not by a walk of the payroll
CREATE INDEX payroll_lines_holder ON payroll_lines(payroll_id, holder_id);
)sql",
        // 5: login sessions, each kept only as the hash of its cookie's token
        R"sql(
CREATE TABLE sessions (
    token_hash TEXT PRIMARY KEY,
    user_id    INTEGER NOT NULL REFERENCES users(id),
    created_at INTEGER NOT NULL,
    last_seen  INTEGER NOT NULL
) WITHOUT ROWID;
)sql",
        // 6: the audit trail; rows are only ever added
        R"sql(
CREATE TABLE audit_log (
    id       INTEGER PRIMARY KEY,
    at       TEXT NOT NULL,
    user_id  INTEGER,
    address  TEXT NOT NULL,
    endpoint TEXT NOT NULL,
    fields   TEXT NOT NULL,
    outcome  TEXT NOT NULL
);
CREATE INDEX audit_log_at ON audit_log(at);
CREATE TRIGGER audit_log_no_update BEFORE UPDATE ON audit_log
BEGIN SELECT RAISE(ABORT, 'the audit trail is append-only'); END;
CREATE TRIGGER audit_log_no_delete BEFORE DELETE ON audit_log
BEGIN SELECT RAISE(ABORT, 'the audit trail is append-only'); END;
)sql",
        // 7: recovery codes are made by the service and count the wrong codes tried while
        // they live; codes that clients registered themselves before are void
        R"sql(
ALTER TABLE recovery_codes ADD COLUMN wrong_tries INTEGER NOT NULL DEFAULT 0;
UPDATE recovery_codes SET used = 1;
CREATE INDEX recovery_codes_user ON recovery_codes(user_id);
)sql",
        // 8: the holder search reads every column it answers from its ordering index, in
        // order, and never looks a row up in the table
        R"sql(
DROP INDEX holders_order;
CREATE INDEX holders_order ON holders(faculty, surnames, names, id, year, kind, application_state, kem, ci,
                                      mobile, phone, modality, account, payment_form, operation, start_date,
                                      end_date, career, remark);
)sql",
    };
    // Both migrate and schemaVersion read this same vector, so the two always agree on how many
    // steps exist.
    return all;
}

// SQLite reports user_version as 0 for a database that never set it, so a new file starts with
// all[0], the first schema.
int userVersion(Database& db)
{
    auto st = db.query("PRAGMA user_version");
    st.step();
    return static_cast<int>(st.integer(0));
}

} // namespace

// Equals the number of steps, because a fully migrated database ends at version all.size(). With
// the eight steps listed above this returns 8.
int schemaVersion()
{
    return static_cast<int>(steps().size());
}

// Runs one step per pass and stops only by returning or throwing. A database already at the newest
// version costs one transaction that reads the version and writes nothing.
void migrate(Database& db)
{
    const auto& all = steps();
    for (;;) {
        // A new transaction on each pass, so the version read, the step's SQL and the version bump
        // all take effect through the same commit below.
        WriteTransaction tx(db);
        // Read inside the transaction, on every pass, so each pass starts from the version the
        // previous commit recorded.
        const int version = userVersion(db);
        // Equal to the step count means up to date, and the function returns without running any
        // SQL. For example, version 8 with eight steps returns at once.
        if (version >= static_cast<int>(all.size())) {
            // A version above the step count means tables from steps this program does not have,
            // so it refuses to run on them rather than returning as if up to date.
            if (version > static_cast<int>(all.size()))
                throw DatabaseError("the database was written by a newer version of this service");
            return;
        }
        // The script at index version is the step that produces version + 1. For example, a
        // database at version 3 runs step 4, which creates valorado_payments and the
        // payroll_lines_holder index.
        db.exec(all[static_cast<std::size_t>(version)]);
        db.exec("PRAGMA user_version = " + std::to_string(version + 1));
        // After the commit the loop reads the version again, so a database several steps behind
        // moves forward one committed step at a time.
        tx.commit();
    }
}

} // namespace server
