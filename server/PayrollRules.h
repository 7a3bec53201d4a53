// The payroll computations: processing a payroll into its lines and cashier
// records, and handing out ticket pickup times of a date window. Both run
// inside the caller's write transaction.
#pragma once

#include <cstdint>

namespace server {

class Database;

// Daily amount paid to a holder, in whole bolivianos, unless the settings say otherwise.
constexpr std::int64_t kDefaultDailyRate = 12;

// Computes every active holder's working days and amount for the payroll's
// period, writes the lines and the cashier records and moves the payroll to
// "PROCESADO". Holidays inside the period become "PROCESADO". False (and
// nothing written) when the payroll is not "REGISTRADO".
bool processPayroll(Database& db, std::int64_t payrollId);

// Gives the payroll's lines that have no pickup time yet (at most the window's
// quantity, or all of them when it is 0) pickup times spread evenly over the
// window, and moves the window to "PROCESADO". False when the window is not
// "REGISTRADO" or its payroll is not "VERIFICADO".
bool processTicketWindow(Database& db, std::int64_t windowId);

} // namespace server
