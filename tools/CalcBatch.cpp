/*
 * Answers a request line in three steps, reading, running and writing, and turns an exception into
 * an error answer.
 */
#include "tools/CalcBatch.h"

#include "tools/CalcJson.h"

#include <exception>
#include <string>

namespace kav::calc {

void Batch::answer(std::string_view line, TextBuffer& out)
{
    // A failure cuts back to here, so earlier lines' answers in `out` survive and half-written
    // JSON does not.
    const std::size_t start = out.size();
    try {
        readRequest(line, request_);
        runner_.run(request_, result_);
        appendRunJson(out, request_, result_);
    } catch (const RequestError& e) {
        out.truncate(start);
        appendInvalidRequestJson(out, e.what());
    } catch (const std::exception& e) {
        // Only exhaustion (memory) gets here: the line still gets its answer.
        out.truncate(start);
        appendInvalidRequestJson(out, std::string("cannot run the request: ") + e.what());
    }
}

} // namespace kav::calc
