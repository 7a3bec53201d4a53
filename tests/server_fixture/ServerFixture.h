// Starts a private velunda-server for one test: a free loopback port, a fresh
// temporary database and documents folder, and the small deterministic "test"
// data set. The binary is taken from $VELUNDA_SERVER (velunda_add_test sets it).
// A data set is seeded once per test program; each fixture then starts over its
// own copy of the seeded database file and documents, so a fixture per case of
// a table costs a process start, not a seeding.
//
//   ServerFixture server;                 // throws std::runtime_error if it cannot start
//   server.baseUrl()                      // "http://127.0.0.1:PORT", no trailing slash
//   server.password()                     // the password of every seeded user
//   server.stop();                        // the service goes down mid-test (idempotent)
//   (the destructor kills a service still running: its folder is thrown away)
//
// The "test" data set
// -------------------
// Users (all with password(); e-mail is <username>@velunda.test):
//   id username      full name             CI       state    profiles (assignment id)
//   1  admin         ADMINISTRADOR GENERAL 4000001  ACTIVO   ADMINISTRADOR (1)
//   2  registrador   ROSA MAMANI QUISPE    4000002  ACTIVO   REGISTRADOR (2)
//   3  responsable   JORGE FLORES CHOQUE   4000003  ACTIVO   RESPONSABLE KEM (3)
//   4  cajero        CARLA VARGAS LIMA     4000004  ACTIVO   CAJA (4)
//   5  comedor       LUIS CONDORI APAZA    4000005  ACTIVO   COMEDOR (5)
//   6  comunicador   ANA TORREZ ROJAS      4000006  ACTIVO   COMUNICADOR (6)
//   7  multi         MARIO SALAZAR VEGA    4000007  ACTIVO   REGISTRADOR (7), ADMINISTRADOR (8),
//                                                            RESPONSABLE KEM (9), CAJA (10);
//                                                            COMEDOR (11) is withdrawn
//   8  retirado      PEDRO RIOS ARCE       4000008  ANULADO  REGISTRADOR (12); login is refused
//   9  registrador2  SONIA QUIROGA PAZ     4000009  ACTIVO   REGISTRADOR (13)
//   10 reg10         RENE GUZMAN ORTIZ     4000010  ACTIVO   REGISTRADOR (14); a user name of 5 bytes
// A user added by a test gets id 11; an assignment added by a test gets id 15.
// Login of multi answers, in this order: REGISTRADOR, ADMINISTRADOR, RESPONSABLE KEM, CAJA.
// Roles: 1 REGISTRADOR, 2 RESPONSABLE KEM, 3 CAJA, 4 COMEDOR, 5 ADMINISTRADOR, 6 COMUNICADOR.
//
// Holders 1..12 (gestion 2024, period 2024-02-01..2024-12-20, except holder 11 which ends
// 2024-03-15), codes 202400001..202400012, CI 6000001..6000012; faculties in turn
// FACULTAD DE INGENIERIA, FACULTAD DE MEDICINA, FACULTAD DE CIENCIAS ECONOMICAS (holder 1, 4,
// 7, 10 in the first, ...). Odd holders are NUEVO and paid by CHEQUE, even ones RENOVANTE and
// paid by BANCO. Holder 12 is withdrawn (estadoPostulacion BAJA) and is in no payroll.
//
// Folders: one per holder, gestion 2024 (codigoKem = the holder's code). With a document:
//   202400001 REGISTRADO by "registrador", document f2024000012024.pdf
//   202400002 VERIFICADO by "registrador", document f2024000022024.pdf
//   202400003 REGISTRADO by "multi",       document f2024000032024.pdf
// The others have no document. Stored documents are real PDFs in documentsDir(); uploads
// must be real PDF files too (anything else is refused with "negativo").
//
// Payrolls (idPlanilla = numeroPlanilla):
//   1  MARZO    2024-03-01..2024-03-31  VERIFICADO  (lines computed; cashier records mes "03" gestion "2024")
//   2  ABRIL    2024-04-01..2024-04-30  PROCESADO   (lines computed; cashier records mes "04" gestion "2024")
//   3  MAYO     2024-05-01..2024-05-31  REGISTRADO
//   4  FEBRERO  2024-02-01..2024-02-29  ANULADO
// A holder is paid 12 Bs per working day (Monday to Friday, less holidays in force).
// Holidays: 1 2024-03-29 VIERNES SANTO (PROCESADO, used by payroll 1),
//           2 2024-05-01 DIA DEL TRABAJO (REGISTRADO), 3 2024-04-10 FERIADO RETIRADO (ANULADO).
// Ticket windows of payroll 1: 1 "TALONARIO MARZO A" 2024-03-04 08:00..12:00, quantity 5,
//   PROCESADO (five pickup times given); 2 "TALONARIO MARZO B" 2024-03-05, quantity 0, REGISTRADO.
// Valorado payments (20 Bs each; receipt, holder, day): V-0001 holder 4 2024-02-14,
//   V-0002 holder 1 2024-02-15, V-0003 holder 2 2024-02-20, V-0004 holder 3 2024-02-29,
//   V-0005 holder 1 2024-03-15, V-0006 holder 12 2024-03-20, V-0007 holder 5 2024-03-31,
//   V-0008 holder 6 2024-04-01. The month payment detail of payroll 1 lists V-0002..V-0004,
//   of payroll 2 V-0005..V-0007.
// Dining registrations: holders 1..4 on 2024-03-04 (BIO-01) and 2024-03-05 (BIO-02).
// Announcements: 1 "REUNION DE BECARIOS" by user 6, ACTIVO, no document;
//   2 "CRONOGRAMA DE PAGOS" by user 1, ACTIVO, document comunicado2.pdf; 3 by user 6, ANULADO.
#pragma once

#include <string>
#include <vector>
#include <sys/types.h>

class ServerFixture {
public:
    // seed: "test" (default), "demo" or "large"; an empty text starts an empty service.
    explicit ServerFixture(const std::string& seed = "test");
    // The same with further command-line arguments of the service (a later argument wins,
    // "--listen" included).
    ServerFixture(const std::string& seed, const std::vector<std::string>& extraArgs);
    ~ServerFixture();
    ServerFixture(const ServerFixture&) = delete;
    ServerFixture& operator=(const ServerFixture&) = delete;

    const std::string& baseUrl() const { return baseUrl_; }
    const std::string& password() const { return password_; }
    const std::string& documentsDir() const { return documentsDir_; }
    const std::string& databasePath() const { return databasePath_; }
    int port() const { return port_; }
    // The service's process id while it runs, else -1.
    pid_t pid() const { return pid_; }

    // Stops the service (SIGTERM, then SIGKILL after a few seconds) and waits for it.
    void stop();
    bool running() const { return pid_ > 0; }

    static const char* seedPassword() { return "Prueba-Velunda-2024"; }

    // Moves the service's clock this many seconds further ahead (it starts at the wall
    // clock); takes effect at the service's next request.
    void advanceClock(long long seconds);

private:
    std::string workDir_;
    std::string databasePath_;
    std::string documentsDir_;
    std::string baseUrl_;
    std::string password_;
    long long clockOffset_ = 0;
    int port_ = 0;
    pid_t pid_ = -1;
};
