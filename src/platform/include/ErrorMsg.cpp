/*
 * Formats failure messages in two layouts and throws them. Each throw function hands throwTyped
 * its own type label, along with the place of the call that default arguments captured.
 */
#include "platform/include/ErrorMsg.h"

#include <cstring>

using namespace std::string_literals;

ErrorMsg::ErrorMsg(const char* text, const char* file, int line)
    : m_message("An error has occurred at line " + std::to_string(line) + " of " + file + ".\r\n\r\n" + text) {}

// The s suffix makes the first operand a std::string; two plain char pointers could not be added.
ErrorMsg::ErrorMsg(const char* type, const char* text, const char* file, int line)
    : m_message("Type:\t"s + type + "\r\nFile:\t" + file + "\r\nLine:\t" + std::to_string(line) + "\r\n\r\n" +
                text) {}

const char* SourceLine::file() const {
    // The result points into path, so nothing is allocated: "src/a/b.cpp" gives "b.cpp", and a
    // path without a slash comes back whole.
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

void throwStdRuntimeError(const std::string& text, SourceLine where) {
    throwTyped<std::runtime_error>("std::runtime_error", text, where);
}

void throwRuntimeError(const std::string& text, SourceLine where) {
    throwTyped<std::runtime_error>("runtime_error", text, where);
}

void throwLogicError(const std::string& text, SourceLine where) {
    throwTyped<std::logic_error>("logic_error", text, where);
}

void throwBadCast(const std::string& text, SourceLine where) {
    throwTyped<BadCast>("bad_cast", text, where);
}
