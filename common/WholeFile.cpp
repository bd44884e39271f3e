#include "common/WholeFile.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kav {

namespace {

// Closes `fd`; 0 or the errno. Linux releases the descriptor even when
// close reports an error, so it is never retried.
int closeChecked(int fd)
{
    return ::close(fd) == 0 ? 0 : errno;
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool startsWith(const std::string& text, std::string_view start)
{
    return text.compare(0, start.size(), start) == 0;
}

// In place, for what a rename cannot replace.
int writeInPlace(const std::string& path, std::string_view bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0)
        return errno;
    const int written = writeAll(fd, bytes);
    const int closed = closeChecked(fd);
    return written ? written : closed;
}

// The file a path names once symbolic links are followed. A dangling link
// names the file it would create.
std::string resolvedTarget(const std::string& path, bool exists)
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error)))
        return path;
    if (exists) {
        const fs::path real = fs::canonical(path, error);
        return error ? path : real.string();
    }
    const fs::path destination = fs::read_symlink(path, error);
    if (error || destination.empty())
        return path;
    return destination.is_absolute() ? destination.string() : folderOf(path) + "/" + destination.string();
}

std::string randomSuffix()
{
    std::uint64_t value = 0;
    if (::getrandom(&value, sizeof value, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof value)) {
        static std::uint64_t counter = 0;
        value = (static_cast<std::uint64_t>(::getpid()) << 32) ^ static_cast<std::uint64_t>(std::time(nullptr))
                ^ (++counter * 0x9e3779b97f4a7c15ULL);
    }
    static const char digits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (char& c : text) {
        c = digits[value & 15];
        value >>= 4;
    }
    return text;
}

} // namespace

int writeAll(int fd, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return EIO; // nothing taken and no reason given
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

int writeWholeFile(const std::string& path, std::string_view bytes)
{
    if (path.empty())
        return ENOENT;
    struct stat old;
    const bool exists = ::stat(path.c_str(), &old) == 0;
    if (!exists && errno != ENOENT)
        return errno; // a folder on the way that cannot be searched, a loop of links, ...
    if ((exists && !S_ISREG(old.st_mode)) || startsWith(path, "/dev/") || startsWith(path, "/proc/"))
        return writeInPlace(path, bytes);
    if (exists && ::access(path.c_str(), W_OK) != 0)
        return errno;

    const std::string target = resolvedTarget(path, exists);
    const std::string folder = folderOf(target);
    // A short name of its own: the target's name may already be as long as
    // a name can be. Hidden, and made with the permissions a new file gets.
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temporary = folder + "/.kavrelon-" + randomSuffix() + ".tmp";
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd < 0 && (errno != EEXIST || attempt == 16))
            return errno;
    }
    const auto fail = [&](int error) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporary.c_str());
        return error;
    };

    if (exists) {
        // The owner first: a change of owner clears the set-user-ID bits.
        // Only the owner's own groups are allowed to a user, so this may do
        // nothing; the file is written all the same.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {}
        if (::fchmod(fd, old.st_mode & 07777) != 0)
            return fail(errno);
    }
    if (const int error = writeAll(fd, bytes))
        return fail(error);
    if (::fsync(fd) != 0)
        return fail(errno);
    const int closed = closeChecked(fd);
    fd = -1;
    if (closed)
        return fail(closed);
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        return fail(errno);
    // The rename itself on the disk. The file is whole and in place by now,
    // so a folder that cannot be synced changes nothing of that.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return 0;
}

} // namespace kav
