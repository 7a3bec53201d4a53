#pragma once

// Thrown to end the current user action without any dialog. It deliberately does not
// derive from std::exception, so the catch-alls of the failure helpers let it pass to the
// application object, which drops it quietly.
struct SilentAbort {};
