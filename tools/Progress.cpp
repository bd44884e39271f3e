#include "tools/Progress.h"

#include "common/WholeFile.h"

#include <unistd.h>

namespace kav::calc {

bool progressWanted(int outputFd, int errorFd)
{
    return isatty(errorFd) == 1 && isatty(outputFd) != 1;
}

Progress::Progress(std::string what, std::string unit, std::uint64_t total, bool shown, int fd,
                   Clock::time_point (*now)())
    : what_(std::move(what)), unit_(std::move(unit)), total_(total), shown_(shown), fd_(fd), now_(now)
{
    if (shown_) {
        start_ = now_();
        next_ = start_ + kDelay;
    }
}

Progress::~Progress()
{
    erase();
}

void Progress::update(std::uint64_t done)
{
    if (!shown_ || ++calls_ < kCallsPerClockReading)
        return;
    calls_ = 0;
    const Clock::time_point now = now_();
    if (now < next_)
        return;
    draw(done, now);
    next_ = now + kPeriod;
}

void Progress::erase()
{
    if (drawn_)
        write("\r\x1b[K");
    drawn_ = false;
}

void Progress::draw(std::uint64_t done, Clock::time_point now)
{
    std::string line = "\r" + what_ + ": ";
    if (total_ > 0) {
        line += std::to_string(done * 100 / total_) + "% (" + std::to_string(done) + " of " + std::to_string(total_)
                + " " + unit_ + ")";
        const double elapsed = std::chrono::duration<double>(now - start_).count();
        if (done > 0 && done < total_) {
            const auto left = static_cast<std::uint64_t>(
                elapsed * static_cast<double>(total_ - done) / static_cast<double>(done) + 0.5);
            line += left == 0 ? ", under a second left" : ", about " + std::to_string(left) + " s left";
        }
    } else {
        line += std::to_string(done) + " " + unit_;
    }
    write(line + "\x1b[K");
    drawn_ = true;
}

void Progress::write(const std::string& text)
{
    writeAll(fd_, text); // a progress line that cannot be shown is not worth an error
}

} // namespace kav::calc
