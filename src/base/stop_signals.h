#pragma once

#include <exception>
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

// Raised where a command gives up its work on a stop request, before it has replaced any file. Not a
// tev::Error: the command ends with 128 plus the signal's number rather than with an error.
class StopRequested : public std::exception {
public:
    explicit StopRequested(int signal) : signal_(signal) {}
    int signal() const { return signal_; }
    const char* what() const noexcept override { return StopSignals::Name(signal_); }

private:
    int signal_;
};

// Holds SIGINT, SIGTERM and SIGHUP back while it lives, so that the step it guards (replacing a file)
// and the check for a stop before it are one: a signal that comes meanwhile is handled once it ends.
class HeldStopSignals {
public:
    HeldStopSignals();
    ~HeldStopSignals();
    HeldStopSignals(const HeldStopSignals&) = delete;
    HeldStopSignals& operator=(const HeldStopSignals&) = delete;

private:
    sigset_t previous_;
};

}  // namespace tev
