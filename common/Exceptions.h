#pragma once

#include <cstddef>
#include <exception>
#include <string>

namespace kav {

// Base of every error a command can raise. The message is UTF-8 text shown
// to the user as it stands (the default error dialog adds a full stop).
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    // A message that quotes what the user gave (a typed text, a file name)
    // in the `quotedLength` bytes from `quotedAt`, so that the dialog can set
    // it apart from the program's own words.
    Exception(std::string message, std::size_t quotedAt, std::size_t quotedLength)
        : message_(std::move(message)), quotedAt_(quotedAt), quotedLength_(quotedLength)
    {
    }
    const std::string& message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }
    // Where the quoted part is: std::string::npos when there is none.
    std::size_t quotedAt() const noexcept { return quotedAt_; }
    std::size_t quotedLength() const noexcept { return quotedLength_; }

private:
    std::string message_;
    std::size_t quotedAt_ = std::string::npos;
    std::size_t quotedLength_ = 0;
};

// A text that is not a number.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Floating-point faults. Underflow, denormal operands and inexact results
// are never errors.
class EMathError : public Exception {
public:
    using Exception::Exception;
};

class EZeroDivide : public EMathError {
public:
    EZeroDivide() : EMathError("0 による浮動小数点数除算") {}
};

class EInvalidOp : public EMathError {
public:
    EInvalidOp() : EMathError("不正な浮動小数点数演算命令") {}
};

class EOverflow : public EMathError {
public:
    EOverflow() : EMathError("浮動小数点数のオーバーフロー") {}
};

} // namespace kav
