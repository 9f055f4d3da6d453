/*
 * The SIGTERM handler only sets a flag, which is all a handler may safely do here; Requested lets
 * ordinary code poll it.
 */
#include "TerminationSignal.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t g_requested = 0;

extern "C" void OnTerminate(int) { g_requested = 1; }

} // namespace

namespace TerminationSignal {

void Install()
{
    struct sigaction action {};
    action.sa_handler = OnTerminate;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
}

bool Requested() { return g_requested != 0; }

} // namespace TerminationSignal
