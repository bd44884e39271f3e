/*
 * Runs fixed tables of strings through the message and program-name helpers and compares the exact
 * text that comes back.
 */
#include "common/Messages.h"

#include <gtest/gtest.h>

namespace {

// The last character decides: '/' (0x2F) sorts just above '.' (0x2E) and gains a stop, while '-',
// ',', ')', '!', a blank or a stop itself gains none, and empty text stays empty. The Japanese
// rows end in a UTF-8 byte above 0x7F, which would sort below '.' if compared as a signed char.
TEST(error_dialog_text, full_stop_after_characters_sorting_above_it)
{
    const struct {
        const char* message;
        const char* shown;
    } cases[] = {
        {"'abc' は浮動小数点数ではありません", "'abc' は浮動小数点数ではありません."},
        {"0 による浮動小数点数除算", "0 による浮動小数点数除算."},
        {"ends in a letter", "ends in a letter."},
        {"ends in a digit 7", "ends in a digit 7."},
        {"ends in a slash/", "ends in a slash/."},
        {"already.", "already."},
        {"trailing space ", "trailing space "},
        {"bang!", "bang!"},
        {"minus-", "minus-"},
        {"comma,", "comma,"},
        {"paren)", "paren)"},
        {"", ""},
    };
    for (const auto& c : cases) {
        // A failed expectation does not end the loop, so the trace tells which row it came from.
        SCOPED_TRACE(c.message);
        EXPECT_EQ(kav::errorDialogText(c.message), c.shown);
    }
}

// The title drops the folders, ends at the first dot (my.prog.v2 gives my), keeps the first letter
// as it is and lowers the rest; the file name keeps its case and every dot.
TEST(application_title, from_the_program_file_name)
{
    const struct {
        const char* path;
        const char* title;
        const char* file;
    } cases[] = {
        {"C:/APPS/ANALYSE.EXE", "Analyse", "ANALYSE.EXE"},
        {"/usr/bin/kavrelon", "kavrelon", "kavrelon"},
        {"/opt/Kavrelon", "Kavrelon", "Kavrelon"},
        {"/tmp/my.prog.v2", "my", "my.prog.v2"},
        {"relative/PN_Window_Test", "Pn_window_test", "PN_Window_Test"},
        {"bare", "bare", "bare"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(kav::applicationTitle(c.path), c.title);
        EXPECT_EQ(kav::programFileName(c.path), c.file);
    }
}

} // namespace
