#include "tools/Progress.h"

#include "tests/cli/PseudoTerminal.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

using namespace kav::calc;

namespace {

// A clock the test moves by hand.
Progress::Clock::time_point g_now{};

Progress::Clock::time_point testClock()
{
    return g_now;
}

// What was written into a pipe so far.
class Pipe {
public:
    Pipe() { EXPECT_EQ(pipe2(fds_, O_NONBLOCK), 0); }
    ~Pipe()
    {
        close(fds_[0]);
        close(fds_[1]);
    }
    int writer() const { return fds_[1]; }
    std::string take()
    {
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = read(fds_[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(n));
        return text;
    }

private:
    int fds_[2] = {-1, -1};
};

void advance(std::chrono::milliseconds ms)
{
    g_now += ms;
}

// Enough calls that the clock is read at least once.
void updates(Progress& p, std::uint64_t done)
{
    for (unsigned i = 0; i < Progress::kCallsPerClockReading; ++i)
        p.update(done);
}

} // namespace

// Nothing for a moment; then one line drawn in place, redrawn no more often
// than its period, with how much is done and left; erased at the end.
TEST(calc_progress, appears_after_a_moment_and_is_erased)
{
    Pipe out;
    {
        Progress p("sweep", "voltages", 1000, true, out.writer(), &testClock);
        updates(p, 10);
        advance(std::chrono::milliseconds(400));
        updates(p, 100);
        EXPECT_EQ(out.take(), ""); // not yet a moment

        advance(std::chrono::milliseconds(600)); // one second in
        updates(p, 250);
        EXPECT_EQ(out.take(), "\rsweep: 25% (250 of 1000 voltages), about 3 s left\x1b[K");

        advance(std::chrono::milliseconds(100)); // within the period
        updates(p, 300);
        EXPECT_EQ(out.take(), "");

        advance(std::chrono::milliseconds(900));
        updates(p, 500);
        EXPECT_EQ(out.take(), "\rsweep: 50% (500 of 1000 voltages), about 2 s left\x1b[K");

        p.erase(); // before a message
        EXPECT_EQ(out.take(), "\r\x1b[K");
        p.erase(); // nothing on the screen: nothing to erase
        EXPECT_EQ(out.take(), "");

        advance(std::chrono::milliseconds(300));
        updates(p, 990);
        EXPECT_EQ(out.take(), "\rsweep: 99% (990 of 1000 voltages), under a second left\x1b[K");

        advance(std::chrono::milliseconds(300));
        updates(p, 1000);
        EXPECT_EQ(out.take(), "\rsweep: 100% (1000 of 1000 voltages)\x1b[K");
    }
    EXPECT_EQ(out.take(), "\r\x1b[K");

    // Work of unknown size counts what is done.
    {
        Progress p("batch", "lines", 0, true, out.writer(), &testClock);
        advance(std::chrono::milliseconds(600));
        updates(p, 12345);
    }
    EXPECT_EQ(out.take(), "\rbatch: 12345 lines\x1b[K\r\x1b[K");

    // Not wanted: never a byte, however long the work.
    {
        Progress p("sweep", "voltages", 10, false, out.writer(), &testClock);
        advance(std::chrono::milliseconds(5000));
        updates(p, 5);
    }
    EXPECT_EQ(out.take(), "");
}

// Only standard error on a terminal and standard output elsewhere.
TEST(calc_progress, wanted_only_on_a_terminal_beside_other_output)
{
    PseudoTerminal pty;
    if (!pty.open())
        GTEST_SKIP() << "no pseudo-terminal here";
    const int terminal = pty.terminal;
    Pipe pipe;
    const int file = open("/dev/null", O_WRONLY);
    ASSERT_GE(file, 0);

    EXPECT_TRUE(progressWanted(pipe.writer(), terminal));
    EXPECT_TRUE(progressWanted(file, terminal));
    EXPECT_FALSE(progressWanted(terminal, terminal)); // the rows show it
    EXPECT_FALSE(progressWanted(file, pipe.writer()));
    EXPECT_FALSE(progressWanted(terminal, file));
    close(file);
}
