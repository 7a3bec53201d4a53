#include "Service.h"

namespace server {

void addFolderEndpoints(Router&)
{
}

} // namespace server
