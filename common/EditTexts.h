#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>

namespace kav {

// The texts of a window's edit boxes by edit number, without a window: a
// fixed slot per box, so a Run reading and writing them costs no tree walk
// and, once a text has had its length, no allocation. A box never set
// holds no text (count() is 0), as in a map.
class EditTexts {
public:
    static constexpr int kSlots = 32; // the windows number their boxes 1 to 13

    EditTexts() = default;
    EditTexts(std::initializer_list<std::pair<int, std::string>> texts)
    {
        for (const auto& [edit, text] : texts)
            (*this)[edit] = text;
    }

    // The text of a box, which counts as set from now on.
    std::string& operator[](int edit)
    {
        if (edit < 0 || edit >= kSlots)
            throw std::out_of_range("no edit box " + std::to_string(edit));
        set_ |= bit(edit);
        return texts_[static_cast<std::size_t>(edit)];
    }

    std::size_t count(int edit) const { return edit >= 0 && edit < kSlots && (set_ & bit(edit)) ? 1 : 0; }
    // The text of a box that was set, else nullptr.
    const std::string* find(int edit) const { return count(edit) ? &texts_[static_cast<std::size_t>(edit)] : nullptr; }
    bool empty() const { return set_ == 0; }
    // Unsets every box; the texts keep their storage.
    void clear()
    {
        for (int e = 0; e < kSlots; ++e)
            if (set_ & bit(e))
                texts_[static_cast<std::size_t>(e)].clear();
        set_ = 0;
    }

    // The boxes that are set, in edit number order, as (number, text).
    class const_iterator {
    public:
        const_iterator(const EditTexts* owner, int edit) : owner_(owner), edit_(edit) { skip(); }
        std::pair<int, const std::string&> operator*() const
        {
            return {edit_, owner_->texts_[static_cast<std::size_t>(edit_)]};
        }
        const_iterator& operator++()
        {
            ++edit_;
            skip();
            return *this;
        }
        bool operator==(const const_iterator& other) const = default;

    private:
        void skip()
        {
            while (edit_ < kSlots && !owner_->count(edit_))
                ++edit_;
        }
        const EditTexts* owner_;
        int edit_;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, kSlots}; }

private:
    static constexpr std::uint32_t bit(int edit) { return std::uint32_t{1} << edit; }
    std::array<std::string, kSlots> texts_{};
    std::uint32_t set_ = 0;
};

} // namespace kav
