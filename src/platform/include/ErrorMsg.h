#pragma once

#include <stdexcept>
#include <string>
#include <typeinfo>

// The text of a failure, in one of the two layouts that callers know.
class ErrorMsg {
public:
    // "An error has occurred at line ...", for failed checks.
    ErrorMsg(const char* text, const char* file, int line);

    // "Type:\t...", for run-time failures.
    ErrorMsg(const char* type, const char* text, const char* file, int line);

    operator std::string() const { return m_message; }

private:
    std::string m_message;
};

// Where a failure is raised. As a default argument it stands for the place of the call.
struct SourceLine {
    explicit SourceLine(const char* path = __builtin_FILE(), int number = __builtin_LINE())
        : path(path), number(number) {}

    // The file's name without its directory.
    const char* file() const;

    const char* path;
    int number;
};

// The standard class cannot carry a message.
class BadCast : public std::bad_cast {
public:
    explicit BadCast(const std::string& message) : m_message(message) {}
    const char* what() const noexcept override { return m_message.what(); }

private:
    std::runtime_error m_message; // Unlike a string, it is copied without throwing.
};

template <class E>
[[noreturn]] void throwException(const E& exception) {
    throw exception;
}

// Throws an E with the typed layout.
template <class E>
[[noreturn]] void throwTyped(const char* type, const std::string& text, SourceLine where = SourceLine()) {
    throwException(E(ErrorMsg(type, text.c_str(), where.file(), where.number)));
}

// Components spell the type of a std::runtime_error in two ways, and callers match on the text.
[[noreturn]] void throwStdRuntimeError(const std::string& text, SourceLine where = SourceLine());
[[noreturn]] void throwRuntimeError(const std::string& text, SourceLine where = SourceLine());

[[noreturn]] void throwLogicError(const std::string& text, SourceLine where = SourceLine());
[[noreturn]] void throwBadCast(const std::string& text, SourceLine where = SourceLine());
