/*
 * Turns ANSI, UTF-16 and environment text into native paths, all through `fromNative`, and derives
 * folders and link targets from them; only `resolved` asks the file system.
 */
#include "host/Path.h"

#include "host/Ansi.h"
#include "host/Unicode.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace Host {
namespace {

// Bounds the walk in `resolved`, which a loop of links would otherwise keep going forever.
constexpr int MaxLinks = 40;

bool hasDrive(std::u16string_view path) {
    return path.size() >= 2 && path[1] == u':' && (path[0] | 0x20) >= u'a' && (path[0] | 0x20) <= u'z';
}

} // namespace

Path Path::fromAnsi(std::string_view path) {
    return fromWide(widenAnsi(path));
}

Path Path::fromWide(std::u16string_view path) {
    if (hasDrive(path) || path.find(u'\0') != path.npos || hasLoneSurrogate(path))
        return {};
    std::string native;
    appendUtf8(native, path);
    std::replace_if(
        native.begin(), native.end(),
        [](char unit) { return std::string_view(PathSeparators<char>).find(unit) != std::string_view::npos; }, '/');
    return fromNative(std::move(native));
}

Path Path::fromNative(std::string path) {
    Path result;
    result.m_native = std::move(path);
    return result;
}

Path Path::fromEnvironment(const char* variable, const char* fallback) {
    const char* value = secure_getenv(variable);
    return fromNative(value && *value ? value : fallback);
}

Path Path::directory() const {
    const std::size_t slash = m_native.rfind('/');
    // `a/b` gives `a`, `b` gives `.`, and `/b` gives `/`, as at least one character is kept.
    return fromNative(slash == m_native.npos ? "." : m_native.substr(0, std::max<std::size_t>(slash, 1)));
}

Path Path::resolved() const {
    std::filesystem::path path = m_native;
    for (int links = 0; links < MaxLinks; ++links) {
        std::error_code notALink;
        const std::filesystem::path target = std::filesystem::read_symlink(path, notALink);
        // A missing name fails here too, so a dangling link gives its target.
        if (notALink)
            break;
        // A relative target counts from the link's folder; an absolute one replaces the whole
        // path.
        path = path.parent_path() / target;
    }
    return fromNative(path);
}

} // namespace Host
