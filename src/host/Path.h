#pragma once

#include <string>
#include <string_view>

namespace Host {

// `\` and `/` both separate the names in a path, in narrow and in wide text alike.
template <typename Char>
inline constexpr Char PathSeparators[] = {Char('\\'), Char('/'), Char()};

// A file's name as the operating system takes it: UTF-8, with `\` and `/` both turned into `/`.
//
// A name with a drive letter, a NUL or half a surrogate pair names no file here. It gives an invalid path, on
// which every file operation fails.
class Path {
public:
    static Path fromAnsi(std::string_view path);
    static Path fromWide(std::u16string_view path);
    static Path fromNative(std::string path);

    // The file that an environment variable names, or `fallback` when it is unset or empty.
    static Path fromEnvironment(const char* variable, const char* fallback);

    bool valid() const { return !m_native.empty(); }
    const std::string& native() const { return m_native; }
    const char* c_str() const { return m_native.c_str(); }

    Path directory() const;

    // The file that a symbolic link leads to, whether that exists or not; any other path as it is.
    Path resolved() const;

private:
    std::string m_native;
};

} // namespace Host
