#pragma once

#include "report/loader/ReportLoader.h"

#include <exception>
#include <stdexcept>

// Rethrows the failure of a list load, so that the caller's failure way reports it.
inline void throwIfFailed(const report::ReportLoad& load)
{
    if (load.outcome != report::ReportLoad::Outcome::Failed)
        return;
    if (load.failure)
        std::rethrow_exception(load.failure);
    throw std::runtime_error(load.error.toStdString());
}
