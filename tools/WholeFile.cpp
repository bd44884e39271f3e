#include "tools/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace kav::calc {

namespace {

std::string reason(int error)
{
    return std::strerror(error);
}

} // namespace

int writeAll(int fd, std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size()) {
        const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        at += static_cast<std::size_t>(n);
    }
    return 0;
}

bool writeWholeFile(const std::string& path, std::string_view text, std::string& error)
{
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temporary = folder + "." + name + ".XXXXXX";
    std::vector<char> buffer(temporary.begin(), temporary.end());
    buffer.push_back('\0');
    const int fd = mkstemp(buffer.data());
    if (fd < 0) {
        error = reason(errno);
        return false;
    }
    temporary = buffer.data();

    const auto fail = [&](int code) {
        error = reason(code);
        unlink(temporary.c_str());
        return false;
    };
    const mode_t mask = umask(0);
    umask(mask);
    if (fchmod(fd, 0666 & ~mask) != 0) {
        const int code = errno;
        close(fd);
        return fail(code);
    }
    if (const int code = writeAll(fd, text); code != 0) {
        close(fd);
        return fail(code);
    }
    if (fsync(fd) != 0) {
        const int code = errno;
        close(fd);
        return fail(code);
    }
    if (close(fd) != 0)
        return fail(errno);
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
        return fail(errno);
    return true;
}

} // namespace kav::calc
