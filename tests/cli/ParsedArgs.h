#pragma once

// Command lines as the tests write them: the arguments after the program's
// name, read by the tool's parser, and shown in a failure's message.

#include "tools/CalcCommandLine.h"

#include <string>
#include <vector>

inline kav::calc::CommandLine parse(std::vector<std::string> args)
{
    return kav::calc::parseCommandLine(args);
}

// "[pn][--va][-5]": each argument with its bounds visible.
inline std::string joined(const std::vector<std::string>& args)
{
    std::string s;
    for (const std::string& a : args)
        s += "[" + a + "]";
    return s;
}
