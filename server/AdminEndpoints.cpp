#include "Service.h"

namespace server {

void addAdminEndpoints(Router&)
{
}

} // namespace server
