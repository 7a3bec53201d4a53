#include "Service.h"

namespace server {

void addPayrollEndpoints(Router&)
{
}

} // namespace server
