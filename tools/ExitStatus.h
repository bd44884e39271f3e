#pragma once

// The exit status of kavrelon-calc, the same in every subcommand.

namespace kav::calc {

enum class ExitStatus {
    Computed = 0,    // every Run computed
    CannotWrite = 1, // output (or a batch's input) could not be written (read)
    Usage = 2,       // the command line is wrong
    Rejected = 3,    // a Run refused (applied voltage not below the diffusion potential)
    Error = 4,       // a Run ended with an error
    FitFailed = 5,   // a sweep's fit was asked for and could not be made
};

inline int code(ExitStatus status)
{
    return static_cast<int>(status);
}

} // namespace kav::calc
