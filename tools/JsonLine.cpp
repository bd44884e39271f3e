#include "tools/JsonLine.h"

#include "common/Utf8.h"

#include <cstring>

namespace kav::calc {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";
constexpr char kLowerHex[] = "0123456789abcdef";

std::string hexByte(unsigned char b)
{
    return std::string("0x") + kHex[b >> 4] + kHex[b & 15];
}

// The code point of a well-formed UTF-8 sequence of `length` bytes.
char32_t codePoint(std::string_view s, std::size_t length)
{
    const auto b = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(s[i])); };
    switch (length) {
    case 1:
        return b(0);
    case 2:
        return (b(0) & 0x1f) << 6 | (b(1) & 0x3f);
    case 3:
        return (b(0) & 0x0f) << 12 | (b(1) & 0x3f) << 6 | (b(2) & 0x3f);
    default:
        return (b(0) & 0x07) << 18 | (b(1) & 0x3f) << 12 | (b(2) & 0x3f) << 6 | (b(3) & 0x3f);
    }
}

std::string unicodeName(char32_t cp)
{
    std::string digits;
    for (int shift = cp > 0xffff ? 20 : 12; shift >= 0; shift -= 4)
        digits += kHex[(cp >> shift) & 15];
    return "U+" + digits;
}

void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xc0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xe0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3f));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    }
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

class Reader {
public:
    Reader(std::string_view line, std::vector<JsonLine::Value>& values, std::string& decoded)
        : s_(line), values_(values), decoded_(decoded)
    {
    }

    void read()
    {
        value(0, {});
        skipSpace();
        if (at_ != s_.size())
            fail("more after the end of the value: found " + found(at_), at_);
    }

private:
    using Type = JsonLine::Type;

    [[noreturn]] static void limit(const std::string& what) { throw JsonLineError(what); }
    [[noreturn]] static void fail(const std::string& what, std::size_t at)
    {
        throw JsonLineError("not JSON: " + what + " at byte " + std::to_string(at + 1));
    }

    // What stands at `at`, for an error message: never the raw byte unless
    // it is printable ASCII.
    std::string found(std::size_t at) const
    {
        if (at >= s_.size())
            return "the end of the line";
        const auto c = static_cast<unsigned char>(s_[at]);
        if (c == 0)
            return "a NUL byte";
        if (s_.substr(at, 3) == "\xEF\xBB\xBF")
            return "a byte-order mark (U+FEFF)";
        if (c > 0x20 && c < 0x7f)
            return std::string("'") + static_cast<char>(c) + "'";
        if (c < 0x80)
            return "the control character " + unicodeName(c);
        const Utf8Sequence seq = utf8Sequence(s_.substr(at));
        if (!seq.wellFormed)
            return "the byte " + hexByte(c) + ", which is not UTF-8";
        return unicodeName(codePoint(s_.substr(at), seq.length));
    }

    void skipSpace()
    {
        while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\n' || s_[at_] == '\r'))
            ++at_;
    }

    // A new value at the end of the list; its index.
    std::size_t add(Type type, int depth, std::string_view name)
    {
        if (values_.size() == JsonLine::kMaxValues)
            limit("more than " + std::to_string(JsonLine::kMaxValues) + " values in the line");
        values_.push_back({type, static_cast<std::uint8_t>(depth), 0, name, {}});
        return values_.size() - 1;
    }

    void value(int depth, std::string_view name)
    {
        skipSpace();
        if (at_ == s_.size())
            fail("expected a value, found the end of the line", at_);
        const char c = s_[at_];
        if (c == '{' || c == '[') {
            if (depth == JsonLine::kMaxDepth)
                limit("nested deeper than " + std::to_string(JsonLine::kMaxDepth) + " levels");
            if (c == '{')
                object(depth, name);
            else
                array(depth, name);
            return;
        }
        std::size_t index;
        if (c == '"') {
            index = add(Type::String, depth, name);
            values_[index].text = string();
        } else if (c == '-' || isDigit(c)) {
            index = add(Type::Number, depth, name);
            values_[index].text = number();
        } else if (word("true")) {
            index = add(Type::True, depth, name);
        } else if (word("false")) {
            index = add(Type::False, depth, name);
        } else if (word("null")) {
            index = add(Type::Null, depth, name);
        } else {
            fail("expected a value, found " + found(at_), at_);
        }
        values_[index].end = static_cast<std::uint32_t>(index + 1);
    }

    bool word(std::string_view w)
    {
        if (s_.substr(at_, w.size()) != w)
            return false;
        at_ += w.size();
        return true;
    }

    void tooWide(const char* what) const { limit("more than " + std::to_string(JsonLine::kMaxWidth) + " " + what); }

    void object(int depth, std::string_view name)
    {
        const std::size_t index = add(Type::Object, depth, name);
        ++at_; // '{'
        skipSpace();
        std::size_t members = 0;
        if (at_ < s_.size() && s_[at_] == '}') {
            ++at_;
        } else {
            for (;;) {
                skipSpace();
                if (at_ == s_.size() || s_[at_] != '"')
                    fail("expected a member name in double quotes, found " + found(at_), at_);
                const std::string_view key = string();
                if (++members > JsonLine::kMaxWidth)
                    tooWide("members in one object");
                // Every earlier member is complete, so its end leads to the next.
                for (std::size_t i = index + 1; i < values_.size(); i = values_[i].end)
                    if (values_[i].name == key)
                        limit("member " + quotedExcerpt(key) + " given more than once");
                skipSpace();
                if (at_ == s_.size() || s_[at_] != ':')
                    fail("expected ':' after the member name, found " + found(at_), at_);
                ++at_;
                value(depth + 1, key);
                skipSpace();
                if (at_ < s_.size() && s_[at_] == ',') {
                    ++at_;
                    continue;
                }
                if (at_ < s_.size() && s_[at_] == '}') {
                    ++at_;
                    break;
                }
                fail("expected ',' or '}' after a member, found " + found(at_), at_);
            }
        }
        values_[index].end = static_cast<std::uint32_t>(values_.size());
    }

    void array(int depth, std::string_view name)
    {
        const std::size_t index = add(Type::Array, depth, name);
        ++at_; // '['
        skipSpace();
        std::size_t elements = 0;
        if (at_ < s_.size() && s_[at_] == ']') {
            ++at_;
        } else {
            for (;;) {
                if (++elements > JsonLine::kMaxWidth)
                    tooWide("elements in one array");
                value(depth + 1, {});
                skipSpace();
                if (at_ < s_.size() && s_[at_] == ',') {
                    ++at_;
                    continue;
                }
                if (at_ < s_.size() && s_[at_] == ']') {
                    ++at_;
                    break;
                }
                fail("expected ',' or ']' after an element, found " + found(at_), at_);
            }
        }
        values_[index].end = static_cast<std::uint32_t>(values_.size());
    }

    // A string from its opening quote: its text, a view of the line where
    // it has no escapes.
    std::string_view string()
    {
        const std::size_t open = at_++;
        const std::size_t start = at_;
        std::size_t decodedFrom = std::string::npos; // where its decoded text starts in decoded_
        for (;;) {
            if (at_ == s_.size())
                fail("the line ends inside the string that starts", open);
            const auto c = static_cast<unsigned char>(s_[at_]);
            if (c == '"') {
                std::string_view text;
                if (decodedFrom == std::string::npos) {
                    text = s_.substr(start, at_ - start);
                } else {
                    text = std::string_view(decoded_).substr(decodedFrom);
                }
                ++at_;
                return text;
            }
            if (c == '\\') {
                if (decodedFrom == std::string::npos) {
                    // Room for all the line could decode to, before the
                    // first view of decoded text is taken: views of it must
                    // never move.
                    if (decoded_.empty() && decoded_.capacity() < s_.size())
                        decoded_.reserve(s_.size());
                    decodedFrom = decoded_.size();
                    decoded_.append(s_.substr(start, at_ - start));
                }
                escape();
                continue;
            }
            std::size_t length = 1;
            if (c < 0x20) {
                if (c == 0)
                    fail("a NUL byte in a string", at_);
                fail("the control character " + unicodeName(c) + " in a string (written \\u00" + kHex[c >> 4]
                         + kHex[c & 15] + " it would be allowed)",
                     at_);
            }
            if (c >= 0x80) {
                const Utf8Sequence seq = utf8Sequence(s_.substr(at_));
                if (!seq.wellFormed)
                    fail("the byte " + hexByte(c) + " in a string is not UTF-8", at_);
                length = seq.length;
            }
            if (decodedFrom != std::string::npos)
                decoded_.append(s_.substr(at_, length));
            at_ += length;
        }
    }

    // Four hexadecimal digits after "\u" at `at`; -1 if they are not there.
    long hex4(std::size_t at) const
    {
        if (at + 4 > s_.size())
            return -1;
        long v = 0;
        for (std::size_t i = at; i < at + 4; ++i) {
            const int d = hexValue(s_[i]);
            if (d < 0)
                return -1;
            v = v * 16 + d;
        }
        return v;
    }

    // An escape at the backslash, decoded onto decoded_.
    void escape()
    {
        const std::size_t start = at_;
        if (at_ + 1 == s_.size())
            fail("the line ends inside the string that starts", start);
        const char e = s_[at_ + 1];
        const char* simple = std::strchr("\"\\/bfnrt", e);
        if (e != 0 && simple) {
            static constexpr char kMeaning[] = "\"\\/\b\f\n\r\t";
            decoded_ += kMeaning[simple - "\"\\/bfnrt"];
            at_ += 2;
            return;
        }
        if (e != 'u')
            fail("the escape \\" + (e > 0x20 && e < 0x7f ? std::string(1, e) : found(at_ + 1))
                     + " is none of JSON's (\\\" \\\\ \\/ \\b \\f \\n \\r \\t \\uXXXX)",
                 start);
        const long unit = hex4(at_ + 2);
        if (unit < 0)
            fail("\\u must be followed by four hexadecimal digits", start);
        at_ += 6;
        char32_t cp = static_cast<char32_t>(unit);
        if (unit >= 0xdc00 && unit <= 0xdfff)
            fail("\\u" + std::string(s_.substr(start + 2, 4))
                     + " is the second half of a surrogate pair without its first",
                 start);
        if (unit >= 0xd800 && unit <= 0xdbff) {
            const long low = at_ + 1 < s_.size() && s_[at_] == '\\' && s_[at_ + 1] == 'u' ? hex4(at_ + 2) : -1;
            if (low < 0xdc00 || low > 0xdfff)
                fail("\\u" + std::string(s_.substr(start + 2, 4))
                         + " is the first half of a surrogate pair without its second",
                     start);
            at_ += 6;
            cp = 0x10000 + ((static_cast<char32_t>(unit) - 0xd800) << 10) + (static_cast<char32_t>(low) - 0xdc00);
        }
        appendUtf8(decoded_, cp);
    }

    // A number, as written: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
    std::string_view number()
    {
        const std::size_t start = at_;
        const auto digits = [&] {
            const std::size_t from = at_;
            while (at_ < s_.size() && isDigit(s_[at_]))
                ++at_;
            return at_ - from;
        };
        if (s_[at_] == '-')
            ++at_;
        if (at_ < s_.size() && s_[at_] == '0') {
            ++at_;
            if (at_ < s_.size() && isDigit(s_[at_]))
                fail("a number cannot start with 0 followed by more digits", start);
        } else if (digits() == 0) {
            fail("'-' must be followed by a digit, found " + found(at_), at_);
        }
        if (at_ < s_.size() && s_[at_] == '.') {
            ++at_;
            if (digits() == 0)
                fail("a digit must follow the decimal point, found " + found(at_), at_);
        }
        if (at_ < s_.size() && (s_[at_] == 'e' || s_[at_] == 'E')) {
            ++at_;
            if (at_ < s_.size() && (s_[at_] == '+' || s_[at_] == '-'))
                ++at_;
            if (digits() == 0)
                fail("a digit must follow the exponent, found " + found(at_), at_);
        }
        return s_.substr(start, at_ - start);
    }

    std::string_view s_;
    std::size_t at_ = 0;
    std::vector<JsonLine::Value>& values_;
    std::string& decoded_;
};

} // namespace

const char* JsonLine::typeName(Type type)
{
    switch (type) {
    case Type::Object:
        return "object";
    case Type::Array:
        return "array";
    case Type::String:
        return "string";
    case Type::Number:
        return "number";
    case Type::True:
        return "true";
    case Type::False:
        return "false";
    case Type::Null:
        return "null";
    }
    return "value";
}

void JsonLine::read(std::string_view line)
{
    values_.clear();
    // Decoded text is never longer than its escapes: once it has room for
    // the whole line (the first escape makes it), it never moves.
    decoded_.clear();
    try {
        Reader(line, values_, decoded_).read();
    } catch (...) {
        values_.clear();
        throw;
    }
}

void JsonLine::trim()
{
    constexpr std::size_t kKept = 64 * 1024;
    if (decoded_.capacity() > kKept)
        std::string().swap(decoded_);
}

std::string quotedExcerpt(std::string_view text)
{
    constexpr std::size_t kMaxBytes = 64;
    std::size_t cut = text.size();
    if (cut > kMaxBytes) {
        cut = kMaxBytes;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80)
            --cut; // not inside a UTF-8 sequence
    }
    std::string out = "\"";
    std::size_t i = 0;
    while (i < cut) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        if (c < 0x80 && c >= 0x20 && c != 0x7f) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        const Utf8Sequence seq = utf8Sequence(text.substr(i, cut - i));
        const char32_t cp = seq.wellFormed ? codePoint(text.substr(i), seq.length) : 0xfffd;
        // Controls, the marks and overrides of writing direction, and the
        // line and paragraph separators, as escapes: an excerpt never
        // reorders or breaks the text it is quoted in.
        const bool hidden = cp < 0x20 || (cp >= 0x7f && cp <= 0x9f) || cp == 0x061c || cp == 0x200e || cp == 0x200f
                            || (cp >= 0x2028 && cp <= 0x202e) || (cp >= 0x2066 && cp <= 0x2069);
        if (hidden) {
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += kLowerHex[(cp >> shift) & 15];
        } else if (!seq.wellFormed) {
            out += "\xEF\xBF\xBD";
        } else {
            out.append(text.substr(i, seq.length));
        }
        i += seq.length;
    }
    if (cut < text.size())
        out += "...";
    out += '"';
    return out;
}

} // namespace kav::calc
