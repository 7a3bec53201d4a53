#pragma once

#include <QImage>

namespace report {

// The institution's logo for report headers and cheque stubs (268 x 308 pixels, transparent
// background), from the program's resources.
QImage logo();

}  // namespace report
