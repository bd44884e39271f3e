#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace kav::calc {

// Output text that a writer fills through a pointer, in room reserved
// beforehand: no test per byte, and no bytes cleared that are then written
// over. Its storage stays when it is emptied, so text written again and
// again (a batch's answers) allocates nothing once it has grown.
//
//   char* p = buffer.reserve(64); // at least 64 writable bytes
//   ... write up to 64 bytes at p, moving p on ...
//   buffer.commit(p);             // the text now ends at p
class TextBuffer {
public:
    // At least `bytes` writable bytes after the text. The text itself is
    // kept; a pointer from an earlier reserve is no longer valid.
    char* reserve(std::size_t bytes)
    {
        if (capacity_ - size_ < bytes)
            grow(bytes);
        return data_.get() + size_;
    }
    // The text now ends at `end`, within the room last reserved.
    void commit(const char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }

    void append(std::string_view text)
    {
        char* at = reserve(text.size());
        if (!text.empty())
            std::memcpy(at, text.data(), text.size());
        size_ += text.size();
    }
    void append(char c) { reserve(1)[0] = c, ++size_; }

    std::string_view view() const { return {data_.get(), size_}; }
    std::string str() const { return std::string(view()); }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    bool empty() const { return size_ == 0; }
    // Back to an earlier size: what was written after it is dropped.
    void truncate(std::size_t size) { size_ = std::min(size, size_); }
    void clear() { size_ = 0; }

private:
    void grow(std::size_t bytes)
    {
        const std::size_t capacity = std::max({2 * capacity_, size_ + bytes, std::size_t{256}});
        // Uninitialised, as make_unique_for_overwrite would give (which the
        // WebAssembly toolchain's C++ library lacks): every byte is written
        // before it is read.
        std::unique_ptr<char[]> bigger(new char[capacity]);
        if (size_ > 0)
            std::memcpy(bigger.get(), data_.get(), size_);
        data_ = std::move(bigger);
        capacity_ = capacity;
    }

    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

} // namespace kav::calc
