#pragma once

// The exit status of kavrelon-calc, the same in every subcommand.

#include <span>

namespace kav::calc {

enum class ExitStatus {
    Computed = 0,    // every Run computed; a sweep ran to its end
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

// Each status and what it means, for the help.
struct ExitStatusMeaning {
    ExitStatus status;
    const char* meaning;
};
inline constexpr ExitStatusMeaning kExitStatusMeanings[] = {
    {ExitStatus::Computed, "computed"},
    {ExitStatus::CannotWrite, "the output, or a file asked for, cannot be written (or the input read)"},
    {ExitStatus::Usage, "usage error: the command line is wrong"},
    {ExitStatus::Rejected, "refused: the applied voltage is not below the diffusion potential"},
    {ExitStatus::Error, "error: the Run ended with an error (a text that is not a number, a floating-point fault)"},
    {ExitStatus::FitFailed, "the fit was asked for and could not be made"},
};

} // namespace kav::calc
