#pragma once

// A pseudo-terminal for a test: `terminal` is a descriptor that isatty()
// takes for a terminal. open() is false where the machine has none.

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

class PseudoTerminal {
public:
    bool open()
    {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
            return false;
        terminal = ::open(ptsname(master_), O_RDWR | O_NOCTTY);
        return terminal >= 0;
    }
    ~PseudoTerminal()
    {
        if (terminal >= 0)
            close(terminal);
        if (master_ >= 0)
            close(master_);
    }

    int terminal = -1;

private:
    int master_ = -1;
};
