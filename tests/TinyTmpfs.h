#pragma once

// A tiny tmpfs for tests of a full disk, mounted on a new folder in a mount
// namespace of the calling thread alone (and of the programs it starts), so
// that nothing outside the test sees it and it goes away with the test.
// Mounting needs root; where it cannot be done, reason() says why and the
// test skips.

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

class TinyTmpfs {
public:
    explicit TinyTmpfs(std::size_t bytes)
    {
        if (::geteuid() != 0) {
            reason_ = "not run as root, so no tmpfs can be mounted";
            return;
        }
        char folder[] = "/tmp/kavrelon-full-disk-XXXXXX";
        if (::mkdtemp(folder) == nullptr) {
            reason_ = std::string("mkdtemp: ") + std::strerror(errno);
            return;
        }
        path_ = folder;
        const std::string size = "size=" + std::to_string(bytes);
        if (::unshare(CLONE_NEWNS) != 0)
            reason_ = std::string("unshare: ") + std::strerror(errno);
        else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            reason_ = std::string("mount --make-rprivate /: ") + std::strerror(errno);
        else if (::mount("tmpfs", folder, "tmpfs", MS_NOSUID | MS_NODEV, size.c_str()) != 0)
            reason_ = std::string("mount -t tmpfs: ") + std::strerror(errno);
        else
            mounted_ = true;
    }
    ~TinyTmpfs()
    {
        if (mounted_)
            ::umount2(path_.c_str(), MNT_DETACH);
        if (!path_.empty())
            ::rmdir(path_.c_str());
    }
    TinyTmpfs(const TinyTmpfs&) = delete;
    TinyTmpfs& operator=(const TinyTmpfs&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& reason() const { return reason_; }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    // Takes every byte that is left with a file of its own; true once a
    // write was refused for want of room.
    bool fill() const
    {
        std::FILE* f = std::fopen(file(".filler").c_str(), "ab");
        if (f == nullptr)
            return false;
        std::setvbuf(f, nullptr, _IONBF, 0);
        const char block[512] = {};
        while (std::fwrite(block, 1, sizeof block, f) == sizeof block) {}
        while (std::fwrite(block, 1, 1, f) == 1) {}
        const bool full = errno == ENOSPC;
        std::fclose(f);
        return full;
    }

private:
    std::string path_;
    std::string reason_;
    bool mounted_ = false;
};
