#include "tools/CalcHelp.h"

#include "common/ProgramInfo.h"
#include "tools/HelpText.h"

#include <algorithm>
#include <vector>

namespace kav::calc {

namespace {

// The options of a subcommand for `kind`, each with what it does; without a
// kind every option, one for some kinds only saying which.
std::string optionList(std::span<const Option* const> options, const DiodeKind* kind)
{
    std::size_t column = 0;
    for (const Option* o : options)
        column = std::max(column, std::string_view(o->shown).size() + 4);
    column = std::min<std::size_t>(column, 22);
    std::string out;
    for (const Option* o : options) {
        if (!o->appliesTo(kind))
            continue;
        std::string help = o->help;
        if (kind == nullptr && o->scope != nullptr)
            help += " (" + scopeKinds(*o->scope, "and") + " only)";
        out += listed(o->shown, help, column);
    }
    return out;
}

// The inputs of a kind: "  --area T    junction area, mm2 (default 0.1)".
std::string inputList(const DiodeKind& kind)
{
    std::string out;
    for (const KindInput& input : kind.inputs) {
        std::string help = input.meaning;
        if (*input.unit)
            help += std::string(", ") + input.unit;
        help += std::string(" (default ") + input.defaultText;
        if (input.type)
            help += std::string("; read for ") + input.type + "-type only";
        out += listed("--" + std::string(input.name) + " T", help + ")", 14);
    }
    return out;
}

// The types of a kind as its usage line shows them: "[--type n|p]".
std::string typeChoice(const DiodeKind& kind)
{
    std::string types;
    for (const KindType& t : kind.types)
        types += (types.empty() ? "[--type " : "|") + std::string(t.name);
    return types.empty() ? types : types + "]";
}

// The words of a synopsis, a bracketed group as one: "KIND",
// "--va FROM:TO:STEP" stays two, "[--fit-range A:B]" one.
std::vector<std::string> synopsisWords(std::string_view synopsis)
{
    std::vector<std::string> words;
    std::string word;
    int depth = 0;
    for (char c : synopsis) {
        if (c == ' ' && depth == 0) {
            if (!word.empty())
                words.push_back(word);
            word.clear();
            continue;
        }
        depth += c == '[' ? 1 : c == ']' ? -1 : 0;
        word += c;
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

// One subcommand's usage: "kavrelon-calc NAME" and its words, broken into
// lines of at most 80 columns after `lead` ("Usage: ", "  or:  "), the
// lines after the first indented under the first word after the name.
std::string usageLines(const std::string& lead, const std::string& name, const std::vector<std::string>& words)
{
    const std::string head = lead + "kavrelon-calc " + name;
    const std::size_t indent = head.size() + 1;
    std::string out, line = head;
    for (const std::string& word : words) {
        if (line.size() > indent && line.size() + 1 + word.size() > kLineWidth) {
            out += line + "\n";
            line = std::string(indent - 1, ' ');
        }
        line += " " + word;
    }
    return out + line + "\n";
}

// The name a subcommand is typed by, for `kind` where it runs one.
std::string typedName(const Command& c, const DiodeKind* kind)
{
    return c.name ? c.name : kind->name;
}

std::string commandUsage(const std::string& lead, const Command& c, const DiodeKind* kind)
{
    std::vector<std::string> words;
    if (!c.name && !kind->types.empty())
        words.push_back(typeChoice(*kind));
    for (const std::string& w : synopsisWords(c.synopsis))
        words.push_back(w);
    for (const Option* o : c.options)
        if (o->appliesTo(kind))
            words.push_back("[" + std::string(o->shown) + "]");
    return usageLines(lead, typedName(c, kind), words);
}

// Every usage line: one "Usage:" line and "or:" lines.
std::string synopsis()
{
    std::string out;
    for (const Command& c : commands()) {
        if (c.name) {
            out += commandUsage(out.empty() ? "Usage: " : "  or:  ", c, nullptr);
        } else {
            for (const DiodeKind* kind : diodeKinds())
                out += commandUsage(out.empty() ? "Usage: " : "  or:  ", c, kind);
        }
    }
    return out + "  or:  kavrelon-calc -h|--help | -V|--version\n";
}

std::string inputsText(const DiodeKind* only)
{
    std::string text = wrapped("Each T is the text of an input field, exactly as typed into the window and read by "
                               "the same number-entry rule (a text that is not a number ends the Run with the "
                               "window's error). The decimal separator is always '.', whatever the locale. An "
                               "option left out takes the window's default text. An input that the chosen type "
                               "does not read is a usage error.");
    for (const DiodeKind* kind : diodeKinds()) {
        if (only && kind != only)
            continue;
        text += "\n" + std::string(kind->title) + " (" + kind->name;
        if (!kind->types.empty())
            text += "; --type " + typeNames(*kind) + ", default " + kind->types[0].name;
        text += "):\n" + inputList(*kind);
        if (kind->notes)
            text += wrapped(kind->notes());
    }
    return text + "\n"
           + wrapped("Options may come in any order, as \"--name T\" or \"--name=T\"; \"--va -5\" works, and a "
                     "text starting with \"--\" needs the form \"--name=T\". Giving an option twice is a usage "
                     "error; \"--\" ends the options.");
}

std::string exitStatusText(std::span<const ExitStatus> only, const char* note)
{
    std::string out = "Exit status:\n";
    for (const ExitStatusMeaning& m : kExitStatusMeanings)
        if (only.empty() || std::find(only.begin(), only.end(), m.status) != only.end())
            out += listed(std::to_string(code(m.status)), m.meaning, 6);
    return note ? out + wrapped(note) : out;
}

std::string reportText()
{
    return wrapped(std::string("Report problems at ") + kav::ProgramHomepage + " or to " + kav::ProgramBugAddress
                   + ".");
}

std::string capitalised(std::string text)
{
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

} // namespace

std::string usageText()
{
    std::string summary;
    for (const Command& c : commands())
        summary += (summary.empty() ? "" : "; or ") + std::string(c.summary);

    std::string text = synopsis() + "\n" + wrapped(capitalised(summary) + ".") + "\n" + inputsText(nullptr);
    for (const Command& c : commands()) {
        std::string names;
        if (c.name) {
            names = c.name;
        } else {
            for (const DiodeKind* kind : diodeKinds())
                names += (names.empty() ? "" : " and ") + std::string(kind->name);
        }
        text += "\n";
        if (!c.options.empty())
            text += "Options of " + names + ":\n" + optionList(c.options, nullptr) + "\n";
        text += c.help();
    }
    std::string notes;
    for (const Command& c : commands())
        if (c.exitNote)
            notes += (notes.empty() ? "" : " ") + std::string(c.exitNote);
    return text + "\n" + exitStatusText({}, nullptr) + wrapped(notes) + "\n"
           + wrapped("kavrelon-calc SUBCOMMAND --help shows the help of one subcommand.") + reportText();
}

std::string commandHelp(const Command& c, const DiodeKind* kind)
{
    std::string text;
    if (c.name || kind) {
        text = commandUsage("Usage: ", c, kind);
    } else {
        for (const DiodeKind* k : diodeKinds())
            text += commandUsage(text.empty() ? "Usage: " : "  or:  ", c, k);
    }
    text += "\n" + wrapped(capitalised(c.summary) + ".");
    if (c.readsInputs)
        text += "\n" + inputsText(kind);
    if (!c.options.empty())
        text += "\nOptions:\n" + optionList(c.options, kind);
    text += "\n" + c.help();
    return text + "\n" + exitStatusText(c.exits, c.exitNote) + "\n" + reportText();
}

std::string shortUsage()
{
    return synopsis() + "\n"
           + wrapped("kavrelon-calc --help shows the whole help, kavrelon-calc SUBCOMMAND --help that of one "
                     "subcommand.");
}

std::string versionText(bool full)
{
    std::string text = std::string("kavrelon-calc ") + kav::ProgramVersion + "\n";
    if (!full)
        return text;
    return text + "Copyright (c) " + kav::ProgramCopyright + "\n" + kav::ProgramLicence
           + " (Expat): free to use, copy, change and pass on, with no warranty.\n"
             "Its text: LICENSE in the source, /usr/share/doc/kavrelon-calc/copyright\n"
             "where the package is installed.\n";
}

} // namespace kav::calc
