/*
 * Carries strings and failures out through the entry points. Results and error messages lie in
 * separate buffers of the calling thread, so lending a text does not wipe out the last error.
 */
#include "managed/native/Boundary.h"

#include "host/Ansi.h"
#include "platform/StringUtilities.h"

#include <utility>

namespace Boundary {
namespace {

thread_local std::u16string lent;
thread_local std::u16string lastError;

// Runs while an exception is being handled and must not throw another: when memory runs out, the
// message is lost but the status is kept.
Status remember(Status status, const char* message) noexcept {
    try {
        lastError = Host::widenAnsi(message);
    } catch (const std::bad_alloc&) {
        lastError.clear();
    }
    return status;
}

Text viewOf(const std::u16string& text) {
    return {text.data(), static_cast<std::int32_t>(text.size())};
}

} // namespace

Text lend(std::u16string text) {
    if (!std::in_range<std::int32_t>(text.size()))
        throwStdRuntimeError("The text is too long for a managed string");
    // A swap, so that the room of one large text is not kept for ever.
    lent.swap(text);
    return viewOf(lent);
}

Text lendUpToNul(std::u16string text) {
    text.erase(upToNul(text).size());
    return lend(std::move(text));
}

std::string toAnsi(std::u16string_view text) {
    return Host::narrowAnsiOrMark(text);
}

Status translateException() noexcept {
    try {
        // Throws the exception in flight again to sort it by type. Call this only while one is
        // being handled, as a bare throw without one ends the process.
        throw;
    } catch (const std::runtime_error& e) {
        return remember(Status::RuntimeError, e.what());
    } catch (const std::exception& e) {
        return remember(Status::OtherError, e.what());
    } catch (...) {
        return remember(Status::OtherError, "Unknown native exception");
    }
}

RAVELIN_ENTRY void ravelin_last_error(Text* message) {
    *message = viewOf(lastError);
}

// Takes the lock because the deletion may drop the last reference to a library object.
RAVELIN_ENTRY void ravelin_release(Held* held) {
    const std::lock_guard lock(s_lock);
    delete held;
}

// `bytes` has room for the whole text.
RAVELIN_ENTRY Status ravelin_to_ansi(const char16_t* text, char* bytes) {
    return guarded([&] { toAnsi(text).copy(bytes, std::string::npos); });
}

} // namespace Boundary
