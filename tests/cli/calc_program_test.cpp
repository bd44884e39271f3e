// kavrelon-calc as a program: what a reader gets on its standard output and
// in the files it writes, with its memory limited, its output on a
// terminal, or a picture sent down a pipe.

#include "tests/cli/PseudoTerminal.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const std::string kCalc = KAVRELON_CALC;

struct Outcome {
    int status = -1; // the exit status; -1 if killed by a signal
    std::string out, err;
};

struct Setup {
    int stdoutFd = -1;          // instead of a pipe read into `out`
    std::size_t addressMiB = 0; // RLIMIT_AS; 0: none
};

Outcome runCalc(const std::vector<std::string>& args, const Setup& setup = {})
{
    int out[2], err[2];
    EXPECT_EQ(pipe(out), 0);
    EXPECT_EQ(pipe(err), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        if (setup.addressMiB) {
            const rlimit limit{setup.addressMiB << 20, setup.addressMiB << 20};
            setrlimit(RLIMIT_AS, &limit);
        }
        dup2(setup.stdoutFd >= 0 ? setup.stdoutFd : out[1], 1);
        dup2(err[1], 2);
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        for (int fd : {out[0], out[1], err[0], err[1], null})
            close(fd);
        std::vector<char*> argv{const_cast<char*>(kCalc.c_str())};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(kCalc.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    Outcome o;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* texts[2] = {&o.out, &o.err};
    int open = 2;
    while (open > 0) {
        if (poll(fds, 2, -1) < 0)
            break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP)))
                continue;
            char buffer[65536];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                texts[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return o;
}

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string temporary(const std::string& name)
{
    return ::testing::TempDir() + "kavrelon_program_" + name;
}

bool hasImageModule()
{
    const std::string folder = kCalc.substr(0, kCalc.rfind('/') + 1);
    return std::filesystem::exists(folder + "kavrelon-calc-images.so");
}

} // namespace

// Half a million voltages, their rows and their fit in a fraction of the
// memory that holding them would take (about 1.2 KiB a point): every row is
// written as it is computed.
TEST(calc_program, a_long_sweep_runs_in_little_memory)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#else
    const Outcome o = runCalc({"sweep", "schottky", "--va", "-100:0:0.0002", "--fit"}, {.addressMiB = 96});
    ASSERT_EQ(o.status, 0) << o.err;
    std::size_t rows = 0;
    for (char c : o.out)
        rows += c == '\n';
    EXPECT_EQ(rows, 500002u); // the header and every voltage
    EXPECT_TRUE(o.out.ends_with(
        "\n0,279.750022174024,37.3466279602322,7.1696376856576E20,ok,,n,0.1,0.6,11.8,1e16,,42895.4389591975,"
        "4.48159535522787E-8,3.73466279602322E-8\n"))
        << o.out.substr(o.out.size() - 200);
    EXPECT_NE(o.err.find("fit of 1/C^2 against Va, 500001 points with Va <= 0:\n"), std::string::npos) << o.err;
#endif
}

// "-" sends a picture to standard output in place of the results: the same
// bytes as the file of the same name would hold.
TEST(calc_program, a_picture_on_standard_output_is_the_file)
{
    if (!hasImageModule())
        GTEST_SKIP() << "no image module in this build";
    struct Case {
        std::vector<std::string> args; // "FILE" where the file name goes
        std::string file;
        std::string starts;
    };
    const Case cases[] = {
        {{"pn", "--va", "-2", "--png", "FILE"}, temporary("band.png"), "\x89PNG\r\n\x1a\n"},
        {{"schottky", "--type", "p", "--svg", "FILE"}, temporary("band.svg"), "<?xml"},
        {{"sweep", "schottky", "--va", "-2:0:0.5", "--fit", "--plot", "FILE"},
         temporary("cv.png"),
         "\x89PNG\r\n\x1a\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> toFile = c.args, toOutput = c.args;
        std::replace(toFile.begin(), toFile.end(), std::string("FILE"), c.file);
        std::replace(toOutput.begin(), toOutput.end(), std::string("FILE"), std::string("-"));
        const Outcome file = runCalc(toFile);
        ASSERT_EQ(file.status, 0) << c.file << ": " << file.err;
        const Outcome out = runCalc(toOutput);
        ASSERT_EQ(out.status, 0) << c.file << ": " << out.err;
        EXPECT_TRUE(out.out.starts_with(c.starts)) << c.file;
        EXPECT_EQ(out.out, fileText(c.file)) << c.file;
        std::filesystem::remove(c.file);
    }
    // The fit the rows would have carried is on standard error.
    const Outcome plot = runCalc({"sweep", "pn", "--va", "-2:0:0.5", "--format", "json", "--fit", "--plot", "-"});
    EXPECT_NE(plot.err.find("fit of 1/C^2 against Va, 5 points with Va <= 0:\n  intercept on the voltage axis"),
              std::string::npos)
        << plot.err;
}

// A PNG is never written onto a terminal.
TEST(calc_program, no_png_onto_a_terminal)
{
    if (!hasImageModule())
        GTEST_SKIP() << "no image module in this build";
    PseudoTerminal pty;
    if (!pty.open())
        GTEST_SKIP() << "no pseudo-terminal here";
    const int terminal = pty.terminal;
    const Outcome png = runCalc({"pn", "--png", "-"}, {.stdoutFd = terminal});
    EXPECT_EQ(png.status, 2);
    EXPECT_EQ(png.err, "kavrelon-calc: --png - would write a PNG picture onto the terminal: send standard output to "
                       "a file or a pipe\n(kavrelon-calc pn --help shows the usage)\n");
    const Outcome plot = runCalc({"sweep", "pn", "--va", "-1:0:1", "--plot", "-"}, {.stdoutFd = terminal});
    EXPECT_EQ(plot.status, 2);
    EXPECT_TRUE(plot.err.starts_with("kavrelon-calc: --plot - would write a PNG picture onto the terminal"))
        << plot.err;
}

// CSV with --bom starts with the byte-order mark that spreadsheet programs
// on Japanese systems need to read UTF-8, on standard output and in the
// fit's file; without it, none.
TEST(calc_program, csv_for_spreadsheets_starts_with_a_bom_on_request)
{
    const std::string bom = "\xEF\xBB\xBF";
    const Outcome run = runCalc({"schottky", "--va", "1", "--format", "csv", "--bom"});
    EXPECT_EQ(run.status, 3);
    EXPECT_TRUE(run.out.starts_with(bom + "type,area_mm2,")) << run.out;
    EXPECT_NE(run.out.find(",cannot_compute: プログラム上計算できません,"), std::string::npos) << run.out;

    const std::string fit = temporary("fit.csv");
    const Outcome sweep = runCalc({"sweep", "pn", "--va", "-1:0:0.5", "--bom", "--fit-out", fit});
    EXPECT_EQ(sweep.status, 0) << sweep.err;
    EXPECT_TRUE(sweep.out.starts_with(bom + "va_V,")) << sweep.out;
    EXPECT_EQ(sweep.out.find(bom, 1), std::string::npos);
    EXPECT_TRUE(fileText(fit).starts_with(bom + "range,points,")) << fileText(fit);
    std::filesystem::remove(fit);

    EXPECT_TRUE(runCalc({"pn", "--format", "csv"}).out.starts_with("area_mm2,"));
}
