#include "common/RecordingHost.h"

namespace kav {

std::string RecordingHost::editText(int edit) const
{
    editsRead.push_back(edit);
    return text(edit);
}

void RecordingHost::editTextInto(int edit, std::string& text) const
{
    editsRead.push_back(edit);
    if (const std::string* set = edits.find(edit))
        text.assign(*set);
    else
        text.clear();
}

void RecordingHost::setEditText(int edit, const std::string& text)
{
    edits[edit] = text;
    mark(Mark::Kind::Text, edit);
}

void RecordingHost::setEditTextFrom(int edit, std::string_view text)
{
    edits[edit].assign(text);
    mark(Mark::Kind::Text, edit);
}

bool RecordingHost::isRadioChecked(int radio) const
{
    // find rather than [], which would add an entry and can't be used on a const map; a button
    // never set counts as unchecked.
    auto it = radios.find(radio);
    return it != radios.end() && it->second;
}

void RecordingHost::showCannotComputeMessage()
{
    messages.push_back({"cannot_compute", kCannotComputeText});
    mark(Mark::Kind::Message, static_cast<int>(messages.size() - 1));
}

void RecordingHost::showMathError(const std::string& text)
{
    messages.push_back({"sqrt_domain_error", text});
    mark(Mark::Kind::Message, static_cast<int>(messages.size() - 1));
}

void RecordingHost::reset()
{
    edits.clear();
    radios.clear();
    messages.clear();
    recorder.clear();
    editsRead.clear();
    marks.clear();
}

std::string RecordingHost::text(int edit) const
{
    const std::string* set = edits.find(edit);
    return set ? *set : std::string();
}

} // namespace kav
