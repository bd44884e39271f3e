#include "tools/CalcBatch.h"

#include "tools/CalcJson.h"

#include <exception>
#include <new>
#include <string>

namespace kav::calc {

namespace {

// Storage a line may leave behind in the answer's pieces; beyond it, the
// storage of a long line is given back.
constexpr std::size_t kKeptBytes = 64 * 1024;

std::size_t characterStart(std::string_view text, std::size_t at)
{
    while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xc0) == 0x80)
        --at;
    return at;
}

} // namespace

std::string shortenedInTheMiddle(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit)
        return std::string(text);
    const std::size_t head = characterStart(text, limit / 2);
    const std::size_t tail = characterStart(text, text.size() - limit / 2);
    return std::string(text.substr(0, head)) + " ... (" + std::to_string(tail - head) + " bytes left out) ... "
           + std::string(text.substr(tail));
}

void Batch::answerRequest(std::string_view line, TextBuffer& out)
{
    readRequest(json_, line, request_, id_);
    runner_.run(request_, result_, drawing_);
    for (RunMessage& m : result_.messages)
        if (m.text.size() > kMaxMessageBytes)
            m.text = shortenedInTheMiddle(m.text, kMaxMessageBytes);
    appendRunJson(out, request_, result_, drawing_, false, id_);
}

void Batch::answer(std::string_view line, TextBuffer& out)
{
    const std::size_t start = out.size();
    // The line's answer says what went wrong instead; if even that cannot
    // be written, `out` is left as it was.
    const auto refuse = [&](std::string_view error) {
        out.truncate(start);
        try {
            appendInvalidRequestJson(out, error, id_);
        } catch (...) {
            out.truncate(start);
            throw;
        }
    };
    try {
        answerRequest(line, out);
    } catch (const RequestError& e) {
        refuse(e.what());
    } catch (const std::bad_alloc&) {
        refuse("out of memory while answering the line");
    } catch (const std::exception& e) {
        std::string error;
        try {
            error = std::string("cannot answer the line: ") + e.what();
        } catch (...) {
        }
        refuse(error.empty() ? "cannot answer the line" : error);
    } catch (...) {
        refuse("cannot answer the line");
    }
    if (line.size() > kKeptBytes)
        trim();
}

void Batch::refuse(std::string_view error, TextBuffer& out)
{
    appendInvalidRequestJson(out, error);
}

void Batch::trim()
{
    json_.trim();
    for (std::string& text : request_.texts)
        if (text.capacity() > kKeptBytes)
            std::string().swap(text);
    if (id_.capacity() > kKeptBytes)
        std::string().swap(id_);
    for (RunMessage& m : result_.messages)
        if (m.text.capacity() > kKeptBytes)
            std::string().swap(m.text);
}

} // namespace kav::calc
