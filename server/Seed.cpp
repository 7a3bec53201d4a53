/*
 * Fills an empty database with one of three fixed data sets: "test" (a small hand-made set),
 * "demo" or "large" (generated office data). seedDatabase checks the set's name, opens one write
 * transaction, returns false without writing if any user exists, and otherwise drives a Writer
 * through seedTest or seedOffice. Each Writer method inserts one row, and some also write a PDF
 * into the documents directory. Generated values come from Sequence with fixed seeds, so every run
 * yields the same rows. Payroll lines and ticket windows are filled by processPayroll and
 * processTicketWindow. createFirstAdministrator instead gives an empty database its roles and one
 * administrator.
 */
#include "Seed.h"

#include "Database.h"
#include "Passwords.h"
#include "Roles.h"
#include "Pdf.h"
#include "PayrollRules.h"
#include "Text.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace server {

namespace {

// seedOffice draws one index f and uses it for both this array and kCareers, so each holder's
// career sits at the same position as their faculty.
const std::array<const char*, 8> kFaculties = {
    "FACULTAD DE INGENIERIA", "FACULTAD DE MEDICINA", "FACULTAD DE CIENCIAS ECONOMICAS", "FACULTAD DE DERECHO",
    "FACULTAD DE ARQUITECTURA", "FACULTAD DE AGRONOMIA", "FACULTAD DE HUMANIDADES", "FACULTAD DE CIENCIAS PURAS"};

const std::array<const char*, 8> kCareers = {"INGENIERIA CIVIL", "MEDICINA",    "ECONOMIA",  "DERECHO",
                                             "ARQUITECTURA",     "AGRONOMIA",   "FILOSOFIA", "MATEMATICA"};

// kNames and kSurnames hold 24 entries each. seedTest reads surnames at i - 1 and i + 5 for i up
// to 12, so it reaches index 17 at most.
const std::array<const char*, 24> kNames = {
    "ANA",    "LUIS",  "MARIA",  "JOSE",    "CARLA", "JORGE", "ROSA",   "MARIO", "SONIA", "PEDRO", "ELENA",  "RAUL",
    "LUCIA",  "DIEGO", "NORA",   "HUGO",    "IRMA",  "OSCAR", "PAOLA",  "RENE",  "SARA",  "TOMAS", "VILMA",  "FELIX"};

const std::array<const char*, 24> kSurnames = {
    "MAMANI",  "QUISPE", "FLORES", "CHOQUE",  "VARGAS", "CONDORI", "APAZA", "TORREZ", "ROJAS",  "SALAZAR", "VEGA", "RIOS",
    "QUIROGA", "PAZ",    "LIMA",   "GUZMAN",  "ORTIZ",  "MENDOZA", "CRUZ",  "NUÑEZ",  "ARCE",   "BALDIVIESO", "SOSA", "TICONA"};

// A small linear congruential generator: the same data on every machine.
class Sequence {
public:
    // The seed is the whole starting state, so the same seed always replays the same sequence of
    // values.
    explicit Sequence(std::uint64_t seed) : state_(seed) {}
    std::uint32_t next()
    {
        // Unsigned 64-bit arithmetic wraps modulo 2^64, so this multiply-and-add never overflows
        // into undefined behaviour.
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        // Shifting out the lower 33 of the 64 bits keeps the upper 31, so every value lies between
        // 0 and 2^31 - 1.
        return static_cast<std::uint32_t>(state_ >> 33);
    }
    // Returns a value in [0, n), and n must not be zero. For example, below(3) == 0 holds for
    // roughly one call in three, which is how the generators below set their proportions.
    std::uint32_t below(std::uint32_t n) { return next() % n; }

private:
    std::uint64_t state_;
};

// Thin insert helper over one Database. Every seeded user gets the same stored password hash, and
// files go into documentsDir_. The methods that return an id return lastInsertId so callers can
// link rows to each other, such as assignments to users or lines to payrolls.
class Writer {
public:
    Writer(Database& db, std::string documentsDir, std::string hash)
        : db_(db), documentsDir_(std::move(documentsDir)), hash_(std::move(hash))
    {
    }

    // The email is built from the username, and state defaults to ACTIVO. The UNIQUE constraint on
    // username makes a repeated name fail the insert.
    std::int64_t user(const char* username, const char* fullName, const char* ci, const char* phone,
                      const char* state = "ACTIVO")
    {
        db_.query("INSERT INTO users(full_name, ci, phone, email, username, password_hash, state) "
                  "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)")
            .bind(1, fullName)
            .bind(2, ci)
            .bind(3, phone)
            .bind(4, std::string(username) + "@velunda.test")
            .bind(5, username)
            .bind(6, hash_)
            .bind(7, state)
            .run();
        return db_.lastInsertId();
    }

    // Inserts the roles in kRoles order. On an empty roles table the ids come out 1 to 6 in that
    // order, and the numeric role ids passed to assign rely on this.
    void roles()
    {
        for (std::string_view role : kRoles)
            db_.query("INSERT INTO roles(name) VALUES (?1)").bind(1, role).run();
    }

    // roleId is the numeric id produced by roles(). Because of UNIQUE(user_id, role_id), assigning
    // the same pair twice makes the insert fail.
    std::int64_t assign(std::int64_t userId, int roleId, const char* state = "ACTIVO")
    {
        db_.query("INSERT INTO user_roles(user_id, role_id, state) VALUES (?1, ?2, ?3)")
            .bind(1, userId)
            .bind(2, roleId)
            .bind(3, state)
            .run();
        return db_.lastInsertId();
    }

    // One record serves both holders and folders. account stays empty for cheque payers, and
    // modality defaults to ALIMENTACION.
    struct Holder {
        std::string kem, surnames, names, ci, faculty, career, kind, state, form, start, end, year;
        std::string account, modality = "ALIMENTACION";
    };

    std::int64_t holder(const Holder& h)
    {
        db_.query("INSERT INTO holders(kem, surnames, names, ci, mobile, phone, faculty, career, modality, kind, "
                  "application_state, account, payment_form, operation, start_date, end_date, year, remark) "
                  "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18)")
            .bind(1, h.kem)
            .bind(2, h.surnames)
            .bind(3, h.names)
            .bind(4, h.ci)
            .bind(5, "7" + h.ci.substr(h.ci.size() > 7 ? h.ci.size() - 7 : 0))
            .bind(6, "")
            .bind(7, h.faculty)
            .bind(8, h.career)
            .bind(9, h.modality)
            .bind(10, h.kind)
            .bind(11, h.state)
            .bind(12, h.account)
            .bind(13, h.form)
            .bind(14, h.form == "BANCO" ? "ABONO EN CUENTA" : "PAGO EN CAJA")
            .bind(15, h.start)
            .bind(16, h.end)
            .bind(17, h.year)
            .bind(18, "")
            .run();
        return db_.lastInsertId();
    }

    // A folder; with an uploader it gets a stored PDF document as well.
    void folder(const Holder& h, const std::string& becado, const std::string& state, const std::string& uploader,
                const std::string& date, const std::string& time, bool writeFile = true)
    {
        // A folder gets a document name, and its date and time, only when state is non-empty.
        // Folders with an empty state keep these columns blank.
        std::string document;
        if (!state.empty()) {
            // For example, kem "202400001" with year "2024" gives "f2024000012024.pdf". Adding the
            // year keeps a holder's folders from different years apart.
            document = "f" + h.kem + h.year + ".pdf";
            // With writeFile false the row still names the document, but no file is written.
            // seedOffice passes its documents flag here.
            if (writeFile) {
                std::ofstream out(documentsDir_ + "/" + document, std::ios::binary | std::ios::trunc);
                out << makePdf({"Folder " + h.kem + " " + h.year, "Solicitud de beca"});
                // The stream is checked after writing, so a failed open or write throws and aborts
                // the seed before its transaction commits.
                if (!out)
                    throw std::runtime_error("cannot write the seed document " + document);
            }
        }
        // student_name joins surnames and names with a space, in that order.
        db_.query("INSERT INTO folders(kem, student_name, ci, faculty, career, becado, year, kind, document, state, "
                  "uploader, registered_date, registered_time) "
                  "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)")
            .bind(1, h.kem)
            .bind(2, h.surnames + " " + h.names)
            .bind(3, h.ci)
            .bind(4, h.faculty)
            .bind(5, h.career)
            .bind(6, becado)
            .bind(7, h.year)
            .bind(8, h.kind)
            .bind(9, document)
            .bind(10, state)
            .bind(11, uploader)
            .bind(12, state.empty() ? "" : date)
            .bind(13, state.empty() ? "" : time)
            .run();
    }

    void holiday(const char* date, const char* description, const char* state, std::int64_t userId)
    {
        db_.query("INSERT INTO holidays(date, description, state, user_id) VALUES (?1, ?2, ?3, ?4)")
            .bind(1, date)
            .bind(2, description)
            .bind(3, state)
            .bind(4, userId)
            .run();
    }

    // Every payroll starts in REGISTRADO, and created_by records the acting user.
    std::int64_t payroll(const std::string& number, const std::string& description, const std::string& month,
                         const std::string& start, const std::string& end, const std::string& cashStart,
                         const std::string& cashEnd, std::int64_t userId)
    {
        db_.query("INSERT INTO payrolls(number, description, state, cash_start, cash_end, start_date, end_date, "
                  "month, created_by) VALUES (?1, ?2, 'REGISTRADO', ?3, ?4, ?5, ?6, ?7, ?8)")
            .bind(1, number)
            .bind(2, description)
            .bind(3, cashStart)
            .bind(4, cashEnd)
            .bind(5, start)
            .bind(6, end)
            .bind(7, month)
            .bind(8, userId)
            .run();
        return db_.lastInsertId();
    }

    void process(std::int64_t payrollId)
    {
        // A false result from processPayroll becomes an exception, so the seed stops before
        // seedDatabase commits.
        if (!processPayroll(db_, payrollId))
            throw std::runtime_error("seed payroll could not be processed");
    }

    void setState(std::int64_t payrollId, const char* state, std::int64_t userId)
    {
        // There are only two outcomes. VERIFICADO fills verified_by, and any other state fills
        // annulled_by and also deletes the payroll's cashier_records rows.
        const bool verified = std::string(state) == "VERIFICADO";
        db_.query(verified ? "UPDATE payrolls SET state = ?1, verified_by = ?3 WHERE id = ?2"
                           : "UPDATE payrolls SET state = ?1, annulled_by = ?3 WHERE id = ?2")
            .bind(1, state)
            .bind(2, payrollId)
            .bind(3, userId)
            .run();
        if (!verified)
            db_.query("DELETE FROM cashier_records WHERE payroll_id = ?1").bind(1, payrollId).run();
    }

    // Every window starts in REGISTRADO, and quantity is stored as given.
    std::int64_t ticketWindow(std::int64_t payrollId, const char* start, const char* end, const char* description,
                              int quantity, std::int64_t userId)
    {
        db_.query("INSERT INTO ticket_windows(payroll_id, starts_at, ends_at, description, quantity, state, user_id) "
                  "VALUES (?1, ?2, ?3, ?4, ?5, 'REGISTRADO', ?6)")
            .bind(1, payrollId)
            .bind(2, start)
            .bind(3, end)
            .bind(4, description)
            .bind(5, quantity)
            .bind(6, userId)
            .run();
        return db_.lastInsertId();
    }

    void dining(std::int64_t holderId, const std::string& date, const std::string& time, const char* device)
    {
        db_.query("INSERT INTO dining_registrations(holder_id, date, time, device) VALUES (?1, ?2, ?3, ?4)")
            .bind(1, holderId)
            .bind(2, date)
            .bind(3, time)
            .bind(4, device)
            .run();
    }

    // A valorado form paid at the cashier.
    void valorado(std::int64_t holderId, const std::string& date, const std::string& receipt, std::int64_t amount)
    {
        db_.query("INSERT INTO valorado_payments(holder_id, paid_on, receipt, amount) VALUES (?1, ?2, ?3, ?4)")
            .bind(1, holderId)
            .bind(2, date)
            .bind(3, receipt)
            .bind(4, amount)
            .run();
    }

    std::int64_t announcement(const char* title, const char* detail, const char* date, const char* document,
                              std::int64_t userId, const char* state)
    {
        db_.query("INSERT INTO announcements(title, detail, date, document, user_id, state) "
                  "VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
            .bind(1, title)
            .bind(2, detail)
            .bind(3, date)
            .bind(4, document)
            .bind(5, userId)
            .bind(6, state)
            .run();
        return db_.lastInsertId();
    }

    // Writes only the file, with no table row. Announcements then name the file by its bare name
    // in their document column.
    void document(const std::string& name, const std::string& text)
    {
        std::ofstream out(documentsDir_ + "/" + name, std::ios::binary | std::ios::trunc);
        out << makePdf({text});
    }

    // Gives callers the database for processTicketWindow and for direct queries such as reading
    // payroll lines.
    Database& db() { return db_; }

private:
    Database& db_;
    std::string documentsDir_;
    std::string hash_;
};

// Builds the year in four digits followed by n in five zero-padded digits. For example,
// kemOf(2024, 7) is "202400007".
std::string kemOf(int year, int n)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d%05d", year, n);
    return buffer;
}

// Turns minutes after midnight into HH:MM:00, with hours wrapped at 24. For example, timeOf(12 *
// 60 + 21) is "12:21:00" and timeOf(1500) is "01:00:00".
std::string timeOf(int minutes)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:00", minutes / 60 % 24, minutes % 60);
    return buffer;
}

// The small set the integration tests rely on; ServerFixture.h documents it.
void seedTest(Writer& w)
{
    w.roles(); // 1 REGISTRADOR, 2 RESPONSABLE KEM, 3 CAJA, 4 COMEDOR, 5 ADMINISTRADOR, 6 COMUNICADOR
    const auto admin = w.user("admin", "ADMINISTRADOR GENERAL", "4000001", "70000001");
    const auto registrador = w.user("registrador", "ROSA MAMANI QUISPE", "4000002", "70000002");
    const auto responsable = w.user("responsable", "JORGE FLORES CHOQUE", "4000003", "70000003");
    const auto cajero = w.user("cajero", "CARLA VARGAS LIMA", "4000004", "70000004");
    const auto comedor = w.user("comedor", "LUIS CONDORI APAZA", "4000005", "70000005");
    const auto comunicador = w.user("comunicador", "ANA TORREZ ROJAS", "4000006", "70000006");
    const auto multi = w.user("multi", "MARIO SALAZAR VEGA", "4000007", "70000007");
    // This user's own state is ANULADO, but assignment 12 below still gives them an ACTIVO
    // REGISTRADOR role.
    const auto retirado = w.user("retirado", "PEDRO RIOS ARCE", "4000008", "70000008", "ANULADO");
    const auto registrador2 = w.user("registrador2", "SONIA QUIROGA PAZ", "4000009", "70000009");
    // A user name of at most ten bytes, for screens that keep only that much of it.
    const auto reg10 = w.user("reg10", "RENE GUZMAN ORTIZ", "4000010", "70000010");

    // The trailing numbers are the user_roles ids these inserts get in an empty table. multi holds
    // four active roles and one ANULADO COMEDOR assignment.
    w.assign(admin, 5);        // 1
    w.assign(registrador, 1);  // 2
    w.assign(responsable, 2);  // 3
    w.assign(cajero, 3);       // 4
    w.assign(comedor, 4);      // 5
    w.assign(comunicador, 6);  // 6
    w.assign(multi, 1);        // 7
    w.assign(multi, 5);        // 8
    w.assign(multi, 2);        // 9
    w.assign(multi, 3);        // 10
    w.assign(multi, 4, "ANULADO"); // 11
    w.assign(retirado, 1);     // 12
    w.assign(registrador2, 1); // 13
    w.assign(reg10, 1);        // 14

    // Twelve holders of 2024: odd ones paid by cheque, even ones by bank.
    std::vector<Writer::Holder> holders;
    std::vector<std::int64_t> holderIds;
    // Holder i = 1 gets kem 202400001, surnames "MAMANI APAZA" (indices 0 and 6) and the first
    // faculty. Faculties and careers cycle through three entries. Odd i gives NUEVO and CHEQUE
    // with no account, while even i gives RENOVANTE and BANCO, for example account "1000500002"
    // for i = 2.
    for (int i = 1; i <= 12; ++i) {
        Writer::Holder h;
        h.kem = kemOf(2024, i);
        h.surnames = std::string(kSurnames[static_cast<std::size_t>(i - 1)]) + " " + kSurnames[static_cast<std::size_t>(i + 5)];
        h.names = kNames[static_cast<std::size_t>(i - 1)];
        h.ci = std::to_string(6000000 + i);
        h.faculty = kFaculties[static_cast<std::size_t>((i - 1) % 3)];
        h.career = kCareers[static_cast<std::size_t>((i - 1) % 3)];
        h.kind = i % 2 ? "NUEVO" : "RENOVANTE";
        // Holder 12 is the only one set to BAJA, and holder 11 is the only one whose end date
        // falls early.
        h.state = i == 12 ? "BAJA" : "ACTIVO";
        h.form = i % 2 ? "CHEQUE" : "BANCO";
        h.account = i % 2 ? "" : "1000" + std::to_string(500000 + i);
        h.start = "2024-02-01";
        h.end = i == 11 ? "2024-03-15" : "2024-12-20";
        h.year = "2024";
        holderIds.push_back(w.holder(h));
        holders.push_back(h);
    }
    // Only the first three holders get a folder with a state, and with it a PDF, a date and a
    // time. The rest get blank folders whose becado value alternates between SI and NO.
    w.folder(holders[0], "SI", "REGISTRADO", "registrador", "2024-03-04", "09:15:00");
    w.folder(holders[1], "SI", "VERIFICADO", "registrador", "2024-03-05", "10:30:00");
    w.folder(holders[2], "SI", "REGISTRADO", "multi", "2024-03-06", "11:45:00");
    for (std::size_t i = 3; i < holders.size(); ++i)
        w.folder(holders[i], i % 2 ? "SI" : "NO", "", "", "", "");

    // The trailing numbers are the holiday ids these inserts get in an empty table.
    w.holiday("2024-03-29", "VIERNES SANTO", "REGISTRADO", responsable);    // 1, used by payroll 1
    w.holiday("2024-05-01", "DIA DEL TRABAJO", "REGISTRADO", responsable);  // 2
    w.holiday("2024-04-10", "FERIADO RETIRADO", "ANULADO", responsable);    // 3

    // Each payroll's cashier period lies in the month before its own month. For example, payroll 1
    // covers March, and its cashier period is the second half of February.
    const auto march = w.payroll("1", "PLANILLA MARZO 2024", "MARZO", "2024-03-01", "2024-03-31", "2024-02-15",
                                 "2024-02-29", responsable);
    const auto april = w.payroll("2", "PLANILLA ABRIL 2024", "ABRIL", "2024-04-01", "2024-04-30", "2024-03-15",
                                 "2024-03-31", responsable);
    w.payroll("3", "PLANILLA MAYO 2024", "MAYO", "2024-05-01", "2024-05-31", "2024-04-15", "2024-04-30", responsable);
    const auto february = w.payroll("4", "PLANILLA FEBRERO 2024", "FEBRERO", "2024-02-01", "2024-02-29",
                                    "2024-01-15", "2024-01-31", responsable);
    // Lines exist only for the payrolls processed here. Payroll 1 (March) is processed and then
    // verified, and payroll 2 (April) is processed but stays REGISTRADO. Payroll 3 (May) is never
    // processed, and payroll 4 (February) is annulled without being processed.
    w.process(march);
    w.setState(march, "VERIFICADO", responsable);
    w.process(april);
    w.setState(february, "ANULADO", responsable);

    // The first window, with quantity 5, is processed at once. The second, with quantity 0, stays
    // REGISTRADO and unprocessed.
    const auto window = w.ticketWindow(march, "2024-03-04 08:00:00", "2024-03-04 12:00:00", "TALONARIO MARZO A", 5,
                                       responsable);
    if (!processTicketWindow(w.db(), window))
        throw std::runtime_error("seed ticket window could not be processed");
    w.ticketWindow(march, "2024-03-05 08:00:00", "2024-03-05 12:00:00", "TALONARIO MARZO B", 0, responsable);

    // Valorado payments at the cashier, 20 Bs each, around the cashier periods of
    // payroll 1 (2024-02-15..2024-02-29) and payroll 2 (2024-03-15..2024-03-31).
    w.valorado(holderIds[3], "2024-02-14", "V-0001", 20);  // a day before payroll 1's period
    w.valorado(holderIds[0], "2024-02-15", "V-0002", 20);  // its first day
    w.valorado(holderIds[1], "2024-02-20", "V-0003", 20);
    w.valorado(holderIds[2], "2024-02-29", "V-0004", 20);  // its last day
    w.valorado(holderIds[0], "2024-03-15", "V-0005", 20);  // payroll 2's first day
    w.valorado(holderIds[11], "2024-03-20", "V-0006", 20); // holder 12 is in no payroll
    w.valorado(holderIds[4], "2024-03-31", "V-0007", 20);  // payroll 2's last day
    w.valorado(holderIds[5], "2024-04-01", "V-0008", 20);  // a day after it

    // The first four holders eat on two days. The holder at index 3 arrives at 12:21:00 on the
    // first day and at 12:45:00 on the second.
    for (std::size_t i = 0; i < 4; ++i) {
        w.dining(holderIds[i], "2024-03-04", timeOf(12 * 60 + static_cast<int>(i) * 7), "BIO-01");
        w.dining(holderIds[i], "2024-03-05", timeOf(12 * 60 + 30 + static_cast<int>(i) * 5), "BIO-02");
    }

    // Only the second announcement has a document, and its file is written just before it. The
    // third is ANULADO.
    w.announcement("REUNION DE BECARIOS", "REUNION INFORMATIVA EN EL COMEDOR", "2024-03-01", "", comunicador, "ACTIVO");
    w.document("comunicado2.pdf", "Cronograma de pagos");
    w.announcement("CRONOGRAMA DE PAGOS", "PAGOS DEL PRIMER SEMESTRE", "2024-03-02", "comunicado2.pdf", admin,
                   "ACTIVO");
    w.announcement("AVISO RETIRADO", "SIN EFECTO", "2024-02-20", "", comunicador, "ANULADO");
}

// Supplies both the month column and the PLANILLA description for each generated payroll.
const char* const kMonthNames[12] = {"ENERO", "FEBRERO", "MARZO", "ABRIL", "MAYO", "JUNIO",
                                     "JULIO", "AGOSTO", "SEPTIEMBRE", "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"};

// A working office: the "demo" set, or with many more holders the "large" set.
void seedOffice(Writer& w, int holderCount, int folderCount, int processedMonths, bool documents, int payerSpread)
{
    // The same office users as the test set. jefe receives every role from 1 to 6, and no user or
    // assignment is ANULADO.
    w.roles();
    const auto admin = w.user("admin", "ADMINISTRADOR GENERAL", "4000001", "70000001");
    w.assign(admin, 5);
    const auto registrador = w.user("registrador", "ROSA MAMANI QUISPE", "4000002", "70000002");
    w.assign(registrador, 1);
    const auto responsable = w.user("responsable", "JORGE FLORES CHOQUE", "4000003", "70000003");
    w.assign(responsable, 2);
    w.assign(w.user("cajero", "CARLA VARGAS LIMA", "4000004", "70000004"), 3);
    w.assign(w.user("comedor", "LUIS CONDORI APAZA", "4000005", "70000005"), 4);
    const auto comunicador = w.user("comunicador", "ANA TORREZ ROJAS", "4000006", "70000006");
    w.assign(comunicador, 6);
    const auto jefe = w.user("jefe", "MARIO SALAZAR VEGA", "4000007", "70000007");
    for (int role = 1; role <= 6; ++role)
        w.assign(jefe, role);
    const auto registrador2 = w.user("registrador2", "SONIA QUIROGA PAZ", "4000009", "70000009");
    w.assign(registrador2, 1);

    // Every holder, folder and dining value is drawn from this one stream, in call order. Adding
    // or removing a single call changes every value drawn after it.
    Sequence random(20240301);
    std::vector<Writer::Holder> holders;
    std::vector<std::int64_t> ids;
    holders.reserve(static_cast<std::size_t>(holderCount));
    for (int i = 1; i <= holderCount; ++i) {
        Writer::Holder h;
        // Every third holder belongs to 2023. kem takes i modulo 100000, so in the large set
        // holder 100000 gets kemOf(2024, 0), which is "202400000".
        const int year = i % 3 == 0 ? 2023 : 2024;
        h.kem = kemOf(year, i % 100000);
        h.surnames = std::string(kSurnames[random.below(kSurnames.size())]) + " " + kSurnames[random.below(kSurnames.size())];
        h.names = kNames[random.below(kNames.size())];
        // About one holder in three gets a second given name.
        if (random.below(3) == 0)
            h.names += std::string(" ") + kNames[random.below(kNames.size())];
        h.ci = std::to_string(5000000 + i * 7);
        const auto f = random.below(kFaculties.size());
        h.faculty = kFaculties[f];
        h.career = kCareers[f];
        h.kind = year == 2023 ? "RENOVANTE" : (random.below(2) ? "NUEVO" : "RENOVANTE");
        // About one holder in twenty is BAJA, about one in three is paid by CHEQUE, and only BANCO
        // payers get an account number.
        h.state = random.below(20) == 0 ? "BAJA" : "ACTIVO";
        h.form = random.below(3) == 0 ? "CHEQUE" : "BANCO";
        h.account = h.form == "BANCO" ? "1000" + std::to_string(100000 + i) : "";
        h.start = random.below(4) == 0 ? "2024-03-01" : "2024-01-15";
        h.end = random.below(5) == 0 ? "2024-07-31" : "2024-12-20";
        h.year = std::to_string(year);
        ids.push_back(w.holder(h));
        holders.push_back(std::move(h));
    }

    for (int i = 0; i < folderCount; ++i) {
        // Folder i belongs to holder i mod holderCount. Past the first pass, the copy is moved to
        // the year before, so UNIQUE(kem, year) keeps it apart. In demo, folders 2000 to 2999 are
        // earlier-year applications of holders 1 to 1000.
        Writer::Holder h = holders[static_cast<std::size_t>(i % holderCount)];
        if (i >= holderCount)
            h.year = h.year == "2024" ? "2023" : "2022"; // the previous year's application
        const auto pick = random.below(6);
        // pick takes one of six values. 0 and 1 leave the folder blank, 2 and 3 make it
        // REGISTRADO, and 4 and 5 make it VERIFICADO. Odd picks are uploaded by registrador and
        // even ones by registrador2.
        const std::string state = pick < 2 ? "" : pick < 4 ? "REGISTRADO" : "VERIFICADO";
        const std::string uploader = state.empty() ? "" : (pick % 2 ? "registrador" : "registrador2");
        const int day = 1 + static_cast<int>(random.below(28));
        char date[16];
        // The month runs 1 to 6 and the day 1 to 28, so every generated date exists. Times run
        // from 08:00 to at most 17:59.
        std::snprintf(date, sizeof date, "2024-%02d-%02d", 1 + static_cast<int>(random.below(6)), day);
        w.folder(h, random.below(4) ? "SI" : "NO", state, uploader, date, timeOf(8 * 60 + static_cast<int>(random.below(600))),
                 documents);
    }

    static const std::array<std::pair<const char*, const char*>, 9> holidays = {{
        {"2024-01-01", "AÑO NUEVO"},         {"2024-01-22", "FERIADO REGIONAL"}, {"2024-02-12", "CARNAVAL"},
        {"2024-02-13", "CARNAVAL"},          {"2024-03-29", "VIERNES SANTO"},    {"2024-05-01", "DIA DEL TRABAJO"},
        {"2024-05-30", "CORPUS CHRISTI"},    {"2024-08-06", "FIESTA NACIONAL"},  {"2024-11-02", "TODOS SANTOS"},
    }};
    for (const auto& [date, description] : holidays)
        w.holiday(date, description, "REGISTRADO", responsable);
    // NAVIDAD is added on its own, after the nine holidays in the table, with the same state and
    // user.
    w.holiday("2024-12-25", "NAVIDAD", "REGISTRADO", responsable);

    std::vector<std::int64_t> payrolls;
    // One payroll per month of 2024, numbered "1" to "12" (February has 29 days in this table).
    // The cashier period runs from the 15th to the 28th of the month before, so month 1 takes its
    // period from December 2023.
    for (int m = 1; m <= 12; ++m) {
        char start[16], end[16], cashStart[16], cashEnd[16];
        static const int lengths[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        std::snprintf(start, sizeof start, "2024-%02d-01", m);
        std::snprintf(end, sizeof end, "2024-%02d-%02d", m, lengths[m - 1]);
        const int prev = m == 1 ? 12 : m - 1;
        const int prevYear = m == 1 ? 2023 : 2024;
        std::snprintf(cashStart, sizeof cashStart, "%04d-%02d-15", prevYear, prev);
        std::snprintf(cashEnd, sizeof cashEnd, "%04d-%02d-28", prevYear, prev);
        payrolls.push_back(w.payroll(std::to_string(m), std::string("PLANILLA ") + kMonthNames[m - 1] + " 2024",
                                     kMonthNames[m - 1], start, end, cashStart, cashEnd, responsable));
    }
    // Months before the last processed one are verified; the rest stay registered.
    for (int m = 1; m <= processedMonths; ++m) {
        w.process(payrolls[static_cast<std::size_t>(m - 1)]);
        // The last two processed months stay REGISTRADO. In demo (11 months), months 1 to 9 are
        // verified, 10 and 11 are processed only, and 12 is untouched. In large (3 months), only
        // month 1 is verified.
        if (m <= processedMonths - 2)
            w.setState(payrolls[static_cast<std::size_t>(m - 1)], "VERIFICADO", responsable);
    }
    // One annulled duplicate.
    const auto duplicate = w.payroll("13", "PLANILLA DUPLICADA", "DICIEMBRE", "2024-12-01", "2024-12-31",
                                     "2024-11-15", "2024-11-28", responsable);
    w.setState(duplicate, "ANULADO", responsable);

    // Valorado payments of the processed months: about one holder of the month's
    // payroll in (payerSpread + 1) / 2 pays, mostly inside the month's cashier
    // period (days 15 to 28 of the month before), now and then a few days early.
    // Their own sequence, so the rest of the set stays as it was.
    Sequence payers(20240315);
    // One counter across all months, so receipts run V-000001, V-000002 and so on without
    // repeating.
    int receipt = 0;
    for (int m = 1; m <= processedMonths; ++m) {
        const int prev = m == 1 ? 12 : m - 1;
        const int prevYear = m == 1 ? 2023 : 2024;
        std::vector<std::int64_t> paid;
        {
            // Scoped so the statement is finished before the inserts below. ORDER BY id walks the
            // lines in the order processing created them.
            auto st = w.db().query("SELECT holder_id FROM payroll_lines WHERE payroll_id = ?1 ORDER BY id");
            st.bind(1, payrolls[static_cast<std::size_t>(m - 1)]);
            while (st.step())
                paid.push_back(st.integer(0));
        }
        // The start and each gap are drawn from below(payerSpread), and each step adds 1. A spread
        // of 5 gives an average step of 3, so about one holder in three pays. A spread of 19 gives
        // an average step of 10.
        for (std::size_t k = payers.below(static_cast<std::uint32_t>(payerSpread)); k < paid.size();
             k += 1 + payers.below(static_cast<std::uint32_t>(payerSpread))) {
            // About one payer in ten pays on days 10 to 14, before the period. The rest pay on
            // days 15 to 28, inside it.
            const int day = payers.below(10) == 0 ? 10 + static_cast<int>(payers.below(5))
                                                  : 15 + static_cast<int>(payers.below(14));
            char date[16], number[16];
            std::snprintf(date, sizeof date, "%04d-%02d-%02d", prevYear, prev, day);
            std::snprintf(number, sizeof number, "V-%06d", ++receipt);
            w.valorado(paid[k], date, number, 20);
        }
    }

    // Ticket windows of the verified months: one processed, one waiting.
    for (int m = 1; m <= processedMonths - 2; ++m) {
        char a[32], b[32], c[32], d[32];
        std::snprintf(a, sizeof a, "2024-%02d-05 08:00:00", m);
        std::snprintf(b, sizeof b, "2024-%02d-05 14:00:00", m);
        std::snprintf(c, sizeof c, "2024-%02d-06 08:00:00", m);
        std::snprintf(d, sizeof d, "2024-%02d-06 14:00:00", m);
        const auto window = w.ticketWindow(payrolls[static_cast<std::size_t>(m - 1)], a, b, "TALONARIO PRIMER DIA",
                                           300, responsable);
        processTicketWindow(w.db(), window);
        w.ticketWindow(payrolls[static_cast<std::size_t>(m - 1)], c, d, "TALONARIO SEGUNDO DIA", 0, responsable);
    }

    // Dining registrations: a few hundred diners on every weekday of the first half year.
    const auto first = *parseDate("2024-01-15");
    const auto last = *parseDate("2024-06-28");
    // Only the first 300 holders, or fewer, eat. With steps of 1 to 3, about half of them register
    // each day.
    const std::size_t diners = std::min<std::size_t>(ids.size(), 300);
    for (auto day = first; day <= last; ++day) {
        // Skips the days for which weekday returns 5 or more.
        if (weekday(day) >= 5)
            continue;
        // Times run from 11:30 to at most 13:59.
        for (std::size_t k = 0; k < diners; k += 1 + random.below(3))
            w.dining(ids[k], formatDate(day), timeOf(11 * 60 + 30 + static_cast<int>(random.below(150))),
                     random.below(2) ? "BIO-01" : "BIO-02");
    }

    w.document("comunicado1.pdf", "Cronograma de pagos 2024");
    w.announcement("CRONOGRAMA DE PAGOS", "PAGOS DE LA GESTION 2024", "2024-01-10", "comunicado1.pdf", comunicador,
                   "ACTIVO");
    w.announcement("REUNION DE BECARIOS", "REUNION INFORMATIVA EN EL COMEDOR", "2024-02-01", "", comunicador, "ACTIVO");
    w.announcement("HORARIO DEL COMEDOR", "ATENCION DE 11:30 A 14:00", "2024-02-05", "", admin, "ACTIVO");
}

} // namespace

// An unknown set name throws before any transaction opens, so nothing is read or written.
bool seedDatabase(Database& db, const std::string& kind, const std::string& documentsDir, const std::string& password)
{
    if (kind != "test" && kind != "demo" && kind != "large")
        throw std::invalid_argument("unknown seed '" + kind + "' (test, demo or large)");
    WriteTransaction tx(db);
    {
        // Checked inside the transaction. When any user exists, the function returns false before
        // commit and writes nothing.
        auto st = db.query("SELECT 1 FROM users LIMIT 1");
        if (st.step())
            return false;
    }
    // Every seeded user has the same password, so one hash serves them all.
    Writer writer(db, documentsDir, hashPassword(password));
    // demo uses 2000 holders, 3000 folders, 11 processed months, written documents and a payer
    // spread of 5. large uses 100000 holders, no folders, 3 months, no files and a spread of 19.
    if (kind == "test")
        seedTest(writer);
    else if (kind == "demo")
        seedOffice(writer, 2000, 3000, 11, true, 5);
    else
        seedOffice(writer, 100000, 0, 3, false, 19);
    tx.commit();
    // The seed is one transaction as large as the database: move it out of the write-ahead
    // log into the database file, as SQLite's own checkpoints do with the small ones, so the
    // service does not start with every page read through the log.
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    return true;
}

// Uses the same emptiness check as seedDatabase. It returns false when any user exists, otherwise
// creates one ADMINISTRADOR user in a single transaction.
bool createFirstAdministrator(Database& db, const std::string& username, const std::string& password)
{
    WriteTransaction tx(db);
    {
        auto st = db.query("SELECT 1 FROM users LIMIT 1");
        if (st.step())
            return false;
    }
    // A database that never held users has no roles either: the office's roles come with it.
    if (!db.query("SELECT 1 FROM roles LIMIT 1").step())
        for (std::string_view role : kRoles)
            db.query("INSERT INTO roles(name) VALUES (?1)").bind(1, role).run();
    // Columns left out, such as ci, phone, email and state, take their defaults from the table, so
    // state becomes ACTIVO.
    db.query("INSERT INTO users(full_name, username, password_hash) VALUES ('ADMINISTRADOR', ?1, ?2)")
        .bind(1, username)
        .bind(2, hashPassword(password))
        .run();
    const std::int64_t userId = db.lastInsertId();
    // The role is looked up by name rather than assumed to be id 5, since an existing roles table
    // may number it differently.
    auto role = db.query("SELECT id FROM roles WHERE name = 'ADMINISTRADOR'");
    // When roles exist but none is named ADMINISTRADOR, this throws before commit.
    if (!role.step())
        throw std::runtime_error("the database has roles but no ADMINISTRADOR role");
    db.query("INSERT INTO user_roles(user_id, role_id) VALUES (?1, ?2)").bind(1, userId).bind(2, role.integer(0)).run();
    tx.commit();
    return true;
}

} // namespace server
