#pragma once

#include <signal.h>

namespace tev {

// Turns SIGINT, SIGTERM and SIGHUP into a request to stop that the program's loops check between
// frames, so that a stop never cuts a frame file or a list entry in half. The handler only records
// the signal, which is all a signal handler may safely do; when this object goes the request is
// forgotten and the earlier handlers come back. A signal the program was started with ignored stays
// ignored. One object at a time.
class StopSignals {
public:
    // Forgets any earlier request and installs the handlers.
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The last of the signals received since construction, or 0.
    static int Received();
    // "SIGINT", "SIGTERM" or "SIGHUP".
    static const char* Name(int signal);

private:
    struct sigaction previous_[3];
};

}  // namespace tev
