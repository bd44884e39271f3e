#pragma once

#include "common/EditTexts.h"
#include "common/RecordingCanvas.h"
#include "common/RunHost.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace kav {

// A RunHost without a window: edit texts by box number, messages and drawing
// recorded in order. Used by the tests, the command-line tool and the
// benchmarks.
class RecordingHost : public RunHost {
public:
    struct Message {
        std::string kind; // "cannot_compute" or "sqrt_domain_error"
        std::string text;
    };

    // Where a text was written or a message shown among the drawing
    // operations: the Run had recorded `ops` operations by then. Kept only
    // while `keepMarks` is set, for a reader that replays the Run in its
    // order (the web page).
    struct Mark {
        enum class Kind { Text, Message };
        Kind kind = Kind::Text;
        int index = 0; // Text: the edit box; Message: into `messages`
        std::size_t ops = 0;
    };

    EditTexts edits;
    std::map<int, bool> radios;
    std::vector<Message> messages;
    RecordingCanvas recorder;
    mutable std::vector<int> editsRead; // in the order the Run read them
    bool keepMarks = false;             // reset() leaves it as it is
    std::vector<Mark> marks;

    std::string editText(int edit) const override;
    void editTextInto(int edit, std::string& text) const override;
    void setEditText(int edit, const std::string& text) override;
    void setEditTextFrom(int edit, std::string_view text) override;
    bool isRadioChecked(int radio) const override;
    void showCannotComputeMessage() override;
    void showMathError(const std::string& text) override;
    Canvas& canvas() override { return recorder; }

    // Forgets every text, radio button, message, mark and drawing
    // operation, as a new host; the storage stays for the next Run.
    void reset();

    // The text of an edit box, empty if never set.
    std::string text(int edit) const;

private:
    void mark(Mark::Kind kind, int index)
    {
        if (keepMarks)
            marks.push_back({kind, index, recorder.ops().size()});
    }
};

} // namespace kav
