#pragma once

#include <curl/curl.h>

// Runs one prepared libcurl transfer to its end and returns its result code. With a
// TransferWaiter installed the transfer is driven on this thread in short steps while the
// waiter keeps the windows painting; without one it simply blocks. A transfer is never
// restarted. Throws TransportError with cancelledByUserText when the user cancels, and
// TransportError when a request is started while another one is still running.
CURLcode runTransfer(CURL* easy);
