#include "common/WholeFile.h"

#include "tests/TinyTmpfs.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

namespace {

std::string contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void put(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::set<std::string> names(const std::string& folder)
{
    std::set<std::string> out;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                out.insert(e->d_name);
        ::closedir(d);
    }
    return out;
}

mode_t modeOf(const std::string& path)
{
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

class Folder {
public:
    Folder()
    {
        char name[] = "/tmp/kavrelon-whole-file-XXXXXX";
        path_ = ::mkdtemp(name);
    }
    ~Folder()
    {
        [[maybe_unused]] const int removed
            = std::system(("chmod -R u+w '" + path_ + "'; rm -rf '" + path_ + "'").c_str());
    }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

const std::string kPicture(20000, 'p');

} // namespace

// Where the file is written, and what is there afterwards.
TEST(whole_file, writes_new_and_existing_files_and_follows_links)
{
    struct Case {
        const char* what;
        std::function<void(const Folder&)> before;
        const char* path;    // given to the writer
        const char* written; // where the bytes must be found
        mode_t mode;         // of the file written; 0: a new file's
        const char* symlink; // a link that must still be one, or nullptr
    };
    const Case cases[] = {
        {"a new file", [](const Folder&) {}, "new.png", "new.png", 0, nullptr},
        {"over a file, its permissions kept",
         [](const Folder& f) {
             put(f.file("old.png"), "old");
             ::chmod(f.file("old.png").c_str(), 0640);
         },
         "old.png", "old.png", 0640, nullptr},
        {"through a link: the file it names, the link kept",
         [](const Folder& f) {
             ::mkdir(f.file("real").c_str(), 0755);
             put(f.file("real/band.svg"), "old");
             EXPECT_EQ(::symlink("real/band.svg", f.file("link.svg").c_str()), 0);
         },
         "link.svg", "real/band.svg", 0, "link.svg"},
        {"through a dangling link: the file it would name",
         [](const Folder& f) { EXPECT_EQ(::symlink("made.svg", f.file("dangling.svg").c_str()), 0); }, "dangling.svg",
         "made.svg", 0, "dangling.svg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Folder folder;
        c.before(folder);
        ASSERT_EQ(kav::writeWholeFile(folder.file(c.path), kPicture), 0);
        EXPECT_EQ(contents(folder.file(c.written)), kPicture);
        EXPECT_EQ(modeOf(folder.file(c.written)), c.mode ? c.mode : 0666 & ~currentUmask());
        if (c.symlink) {
            struct stat st {};
            ASSERT_EQ(::lstat(folder.file(c.symlink).c_str(), &st), 0);
            EXPECT_TRUE(S_ISLNK(st.st_mode));
        }
        for (const std::string& name : names(folder.path()))
            EXPECT_EQ(name.find(".kavrelon-"), std::string::npos) << name;
    }
}

// A write that cannot be made says why and leaves the folder as it was.
TEST(whole_file, failures_leave_everything_as_it_was)
{
    struct Case {
        const char* what;
        const char* path;
        int error;
        bool asRootToo; // root may write where others may not
    };
    const Case cases[] = {
        {"no such folder", "missing/band.png", ENOENT, true},
        {"a folder in the way", "taken.svg", EISDIR, true},
        {"a file where a folder should be", "old.png/band.png", ENOTDIR, true},
        {"a file that may not be written", "locked.png", EACCES, false},
        {"a folder that may not be written", "closed/band.png", EACCES, false},
        {"an empty name", "", ENOENT, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.asRootToo && ::geteuid() == 0)
            continue;
        const Folder folder;
        ::mkdir(folder.file("taken.svg").c_str(), 0755);
        put(folder.file("old.png"), "old");
        put(folder.file("locked.png"), "locked");
        ::chmod(folder.file("locked.png").c_str(), 0444);
        ::mkdir(folder.file("closed").c_str(), 0755);
        put(folder.file("closed/band.png"), "closed");
        ::chmod(folder.file("closed").c_str(), 0555);
        const std::set<std::string> before = names(folder.path());

        EXPECT_EQ(kav::writeWholeFile(*c.path ? folder.file(c.path) : "", kPicture), c.error);
        EXPECT_EQ(names(folder.path()), before);
        EXPECT_EQ(names(folder.file("closed")), std::set<std::string>{"band.png"});
        EXPECT_EQ(contents(folder.file("old.png")), "old");
        EXPECT_EQ(contents(folder.file("locked.png")), "locked");
        EXPECT_EQ(contents(folder.file("closed/band.png")), "closed");
        ::chmod(folder.file("closed").c_str(), 0755);
    }
    if (::geteuid() == 0)
        std::cout << "[ SKIPPED ] the cases of missing permissions: run as root, who has them all\n";
}

// A device cannot be replaced: it is written in place, and its refusal is
// the writer's.
TEST(whole_file, devices_are_written_in_place)
{
    EXPECT_EQ(kav::writeWholeFile("/dev/null", kPicture), 0);
    EXPECT_EQ(kav::writeWholeFile("/dev/full", kPicture), ENOSPC);

    const Folder folder;
    const std::string fifo = folder.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(kav::writeWholeFile(fifo, "through the pipe"), 0);
    char got[64] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), 16);
    EXPECT_EQ(std::string(got), "through the pipe");
    ::close(reader);
}

// On a full disk the old file stays whole and no temporary file is left;
// with room again, the same write goes through.
TEST(whole_file, a_full_disk_keeps_the_old_file)
{
    const TinyTmpfs disk(64 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "no tiny tmpfs: " << disk.reason();
    const std::string old = std::string(7809, 'o');
    put(disk.file("band.png"), old);
    ASSERT_TRUE(disk.fill());
    const std::set<std::string> before = names(disk.path());

    EXPECT_EQ(kav::writeWholeFile(disk.file("band.png"), kPicture), ENOSPC);
    EXPECT_EQ(kav::writeWholeFile(disk.file("new.svg"), kPicture), ENOSPC);
    const std::string kept = contents(disk.file("band.png"));
    EXPECT_TRUE(kept == old) << "the old file now has " << kept.size() << " bytes";
    EXPECT_EQ(names(disk.path()), before);

    ::unlink(disk.file(".filler").c_str());
    EXPECT_EQ(kav::writeWholeFile(disk.file("band.png"), kPicture), 0);
    EXPECT_EQ(contents(disk.file("band.png")), kPicture);
}
