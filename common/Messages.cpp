#include "common/Messages.h"

#include <cctype>

namespace kav {

std::string errorDialogText(std::string_view message)
{
    std::string text(message);
    // Any byte of a multi-byte UTF-8 character is above 0x7f, so looking at
    // the last byte compares the whole character with ".".
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.'))
        text += '.';
    return text;
}

std::string programFileName(std::string_view programPath)
{
    const auto slash = programPath.find_last_of('/');
    return std::string(slash == std::string_view::npos ? programPath : programPath.substr(slash + 1));
}

std::string applicationTitle(std::string_view programPath)
{
    std::string name = programFileName(programPath);
    const auto dot = name.find('.');
    if (dot != std::string::npos)
        name.erase(dot);
    // The first character stays as it is; the rest goes to lower case.
    for (std::size_t i = 1; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c < 0x80)
            name[i] = static_cast<char>(std::tolower(c));
    }
    return name;
}

} // namespace kav
