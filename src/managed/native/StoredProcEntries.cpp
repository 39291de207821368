/*
 * Runs stored procedures for managed code: one entry finds a procedure by name and gives a handle,
 * and the others set its arguments, invoke it and read arguments back. The values live in the
 * StoredProc behind the handle, so calls on one handle build on each other.
 */
#include "managed/native/HeldTree.h"

#include "storedprocs/StoredProc.h"

using StoredProcs::StoredProc;

namespace Boundary {

using HeldProc = HeldRef<StoredProc>;

namespace {

// T stands only in the return type, so each caller must name it, and it decides what getArgument
// is asked to fill.
template <class T>
T argument(const HeldProc& proc, const char16_t* name) {
    // Starts as 0 or an empty string, never as an undefined value.
    T value{};
    proc.ref->getArgument(name, value);
    return value;
}

} // namespace

RAVELIN_ENTRY Status ravelin_proc_find(const char16_t* name, HeldProc** proc) {
    return guarded([&] { *proc = new HeldProc(StoredProc::getStoredProc(name)); });
}

RAVELIN_ENTRY Status ravelin_proc_name(const HeldProc* proc, Text* name) {
    return guarded([&] { *name = lend(proc->ref->getName()); });
}

RAVELIN_ENTRY Status ravelin_proc_invoke(const HeldProc* proc, int* result) {
    // The status tells whether an exception ended the call; `result` is what invoke itself
    // returned, and stays unwritten if it threw.
    return guarded([&] { *result = proc->ref->invoke(); });
}

RAVELIN_ENTRY Status ravelin_proc_get_short(const HeldProc* proc, const char16_t* name, short* value) {
    return guarded([&] { *value = argument<short>(*proc, name); });
}

RAVELIN_ENTRY Status ravelin_proc_get_int(const HeldProc* proc, const char16_t* name, int* value) {
    return guarded([&] { *value = argument<int>(*proc, name); });
}

RAVELIN_ENTRY Status ravelin_proc_get_long(const HeldProc* proc, const char16_t* name, std::int64_t* value) {
    return guarded([&] { *value = argument<std::int64_t>(*proc, name); });
}

RAVELIN_ENTRY Status ravelin_proc_get_text(const HeldProc* proc, const char16_t* name, Text* value) {
    return guarded([&] { *value = lend(argument<std::u16string>(*proc, name)); });
}

RAVELIN_ENTRY Status ravelin_proc_get_tree(const HeldProc* proc, const char16_t* name, HeldTree** tree) {
    return guarded([&] {
        // Fetched as bytes and passed on with their length, so that a NUL among them does not end
        // the stream. The string must outlive readTree, which reads through its pointer.
        const auto bytes = argument<std::string>(*proc, name);
        *tree = readTree(MetaStream::FastStreamInput::create(bytes.data(), static_cast<int>(bytes.size()), false));
    });
}

RAVELIN_ENTRY Status ravelin_proc_set_short(const HeldProc* proc, const char16_t* name, short value) {
    return guarded([&] { proc->ref->setArgument(name, value); });
}

RAVELIN_ENTRY Status ravelin_proc_set_long(const HeldProc* proc, const char16_t* name, std::int64_t value) {
    return guarded([&] { proc->ref->setArgument(name, value); });
}

// Characters that the ANSI code page lacks arrive as question marks; ravelin_proc_set_wide keeps
// them.
RAVELIN_ENTRY Status ravelin_proc_set_ansi(const HeldProc* proc, const char16_t* name, const char16_t* value) {
    return guarded([&] { proc->ref->setArgument(name, toAnsi(value)); });
}

RAVELIN_ENTRY Status ravelin_proc_set_wide(const HeldProc* proc, const char16_t* name, const char16_t* value) {
    return guarded([&] { proc->ref->setArgument(name, std::u16string(value)); });
}

} // namespace Boundary
