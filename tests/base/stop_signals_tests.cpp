/*
 * Checks that a StopSignals object, while it lives, catches SIGINT, SIGTERM and SIGHUP and keeps
 * the number in Received(). Received() reads 0 again once the object is gone and the earlier
 * handler is back.
 */
#include "base/stop_signals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace tev {
namespace {

// The handler writes only this volatile sig_atomic_t, the kind of object a signal handler may set.
volatile std::sig_atomic_t gEarlierHandlerSaw = 0;
extern "C" void EarlierHandler(int signal) { gEarlierHandlerSaw = signal; }

TEST(StopSignals, EachStopSignalIsRecordedUnlessIgnoredAndTheEarlierHandlerComesBack) {
    const struct {
        int signal;
        const char* name;
    } cases[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto earlier = std::signal(c.signal, EarlierHandler);
        gEarlierHandlerSaw = 0;
        {
            const StopSignals stop;
            EXPECT_EQ(StopSignals::Received(), 0);
            std::raise(c.signal);
            EXPECT_EQ(StopSignals::Received(), c.signal);
            EXPECT_EQ(std::string(StopSignals::Name(c.signal)), c.name);
            EXPECT_EQ(gEarlierHandlerSaw, 0);
        }
        EXPECT_EQ(StopSignals::Received(), 0);
        std::raise(c.signal);
        EXPECT_EQ(gEarlierHandlerSaw, c.signal);

        // An ignored signal stays ignored.
        std::signal(c.signal, SIG_IGN);
        {
            const StopSignals stop;
            std::raise(c.signal);
            EXPECT_EQ(StopSignals::Received(), 0);
        }
        // Restoring the handler from before the case keeps later cases and tests unaffected.
        std::signal(c.signal, earlier);
    }
}

}  // namespace
}  // namespace tev
