#pragma once

// A progress line on standard error for work that takes more than a moment:
// "sweep: 42% (420000 of 1000000 voltages), about 3 s left". It appears
// only where it is wanted (progressWanted), once the work has run for half a
// second; it is redrawn in place a few times a second ("\r" and an erase to
// the end of the line) and erased when the work ends, so that nothing of it
// stays on the screen.
//
//   Progress progress("batch", "lines", 0, progressWanted());
//   for (...) { ...; progress.update(++done); }
//   progress.erase(); // before writing a message to standard error

#include <chrono>
#include <cstdint>
#include <string>

namespace kav::calc {

// Whether a progress line belongs on standard error: only when it is a
// terminal and standard output is not (output written to the terminal shows
// the progress itself, and a line drawn between its lines would be torn).
bool progressWanted(int outputFd = 1, int errorFd = 2);

class Progress {
public:
    using Clock = std::chrono::steady_clock;

    // `what`: the work ("sweep"); `unit`: what it counts ("voltages");
    // `total`: how many there are, 0 when not known. Nothing is drawn unless
    // `shown`. `now` is the time source (a test's own clock).
    Progress(std::string what, std::string unit, std::uint64_t total, bool shown, int fd = 2,
             Clock::time_point (*now)() = &Clock::now);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // `done` of the total are done. Cheap enough to call for every unit: the
    // clock is read only every so many calls.
    void update(std::uint64_t done);
    // Takes the line off the screen; the next update may draw it again.
    void erase();

    static constexpr std::chrono::milliseconds kDelay{500};  // before the first line
    static constexpr std::chrono::milliseconds kPeriod{200}; // between redraws
    static constexpr unsigned kCallsPerClockReading = 16;

private:
    void draw(std::uint64_t done, Clock::time_point now);
    void write(const std::string& text);

    std::string what_, unit_;
    std::uint64_t total_;
    bool shown_;
    int fd_;
    Clock::time_point (*now_)();
    Clock::time_point start_, next_;
    unsigned calls_ = 0;
    bool drawn_ = false;
};

} // namespace kav::calc
