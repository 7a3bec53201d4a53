#include "Service.h"

namespace server {

void addDiningEndpoints(Router&)
{
}

} // namespace server
