#pragma once

#include "common/EditTexts.h"
#include "common/RecordingCanvas.h"
#include "common/RunHost.h"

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

    EditTexts edits;
    std::map<int, bool> radios;
    std::vector<Message> messages;
    RecordingCanvas recorder;
    mutable std::vector<int> editsRead; // in the order the Run read them

    std::string editText(int edit) const override;
    void editTextInto(int edit, std::string& text) const override;
    void setEditText(int edit, const std::string& text) override;
    void setEditTextFrom(int edit, std::string_view text) override;
    bool isRadioChecked(int radio) const override;
    void showCannotComputeMessage() override;
    void showMathError(const std::string& text) override;
    Canvas& canvas() override { return recorder; }

    // Forgets every text, radio button, message and drawing operation, as a
    // new host; the storage stays for the next Run.
    void reset();

    // The text of an edit box, empty if never set.
    std::string text(int edit) const;
};

} // namespace kav
