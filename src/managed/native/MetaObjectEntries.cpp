/*
 * Lets managed code create, read, change and serialise trees of values through handles. The
 * entries work inside guarded, which holds the lock and turns an exception into a status, so their
 * results count only when the status is Ok. Reads by path go through dataAt and writes through
 * store, whose outcome leaves as a flag beside the status.
 */
#include "managed/native/HeldTree.h"

#include "host/Ansi.h"
#include "metaobjects/Collection.h"
#include "metaobjects/MOHInstantiator.h"
#include "metaobjects/MetaObjectNavigatorImpl.h"
#include "metaobjects/Scalar.h"
#include "metaobjects/Structure.h"
#include "streams/fast/FastMetaStreamWriter.h"

using namespace MetaObjects;
using namespace MetaStream;

namespace Boundary {
namespace {

constexpr unsigned BufferStep = 65535;

// Null when the path does not lead to a scalar.
const DataValues::DataValue* dataAt(const HeldTree& tree, const char16_t* path) {
    // The pointer returned belongs to the scalar in the tree, so it must be used up within the
    // same guarded call, before the tree can change.
    const Value* node = MetaObjectNavigator::findValue(path, tree.ref);
    const Scalar* scalar = node ? node->asScalar() : nullptr;
    return scalar ? &scalar->value() : nullptr;
}

// False for a handle without a tree, and when the navigator declines or throws its own exception.
// Any other exception goes on to guarded, so a caller has to look at both the status and the flag.
bool store(const HeldTree& tree, const char16_t* path, const Ref<Value>& scalar) {
    MetaObjectNavigatorImpl navigator;
    // The callers pass a scalar made for this one call, so there is nobody else from whom a clone
    // would have to shield it.
    navigator.setCloneValues(false);
    try {
        return tree.ref && navigator.storeValue(path, tree.ref, scalar);
    } catch (const MetaObjectNavigator::MetaObjectNavigatorException&) {
        return false;
    }
}

} // namespace

RAVELIN_ENTRY Status ravelin_tree_create(HeldTree** tree) {
    return guarded([&] { *tree = new HeldTree(Structure::create()); });
}

// Both handles refer to the same tree: a change made through one shows through the other, and each
// is released by itself.
RAVELIN_ENTRY Status ravelin_tree_share(const HeldTree* original, HeldTree** tree) {
    return guarded([&] { *tree = new HeldTree(original->ref); });
}

RAVELIN_ENTRY Status ravelin_tree_from_buffer(const char* buffer, int length, HeldTree** tree) {
    return guarded([&] { *tree = readTree(FastStreamInput::create(buffer, length, false)); });
}

RAVELIN_ENTRY Status ravelin_tree_from_stream(const char16_t* stream, HeldTree** tree) {
    return guarded([&] {
        // The named string keeps the bytes in place until readTree is done with the pointer.
        const std::string bytes = toAnsi(stream);
        *tree = readTree(FastStreamInput::create(bytes.c_str(), false));
    });
}

// Gives no handle when the class path makes nothing.
RAVELIN_ENTRY Status ravelin_tree_from_class_path(const char16_t* classPath, HeldTree** tree) {
    return guarded([&] {
        Ref<Value> root = MOHInstantiator::instantiate(classPath);
        *tree = root ? new HeldTree(std::move(root)) : nullptr;
    });
}

// The bytes leave as text, widened from the code page to which ravelin_tree_from_stream narrows
// them again. They are lent whole, so a NUL would not cut them short.
RAVELIN_ENTRY Status ravelin_tree_to_stream(const HeldTree* tree, Text* stream) {
    return guarded([&] {
        const Ref<FastStreamOutput> output = FastStreamOutput::create(u"Text", BufferStep, BufferStep);
        FastMetaStreamWriter::create({}, output)->write(tree->ref);
        *stream = lend(Host::widenAnsi({output->data(), output->size()}));
    });
}

// -1 for anything but a collection or a structure.
RAVELIN_ENTRY Status ravelin_tree_child_count(const HeldTree* tree, int* count) {
    // An empty collection or structure gives 0, while a handle without a tree gives -1.
    return guarded([&] {
        const Value* root = tree->ref.data();
        if (root && root->asCollection())
            *count = static_cast<int>(root->asCollection()->size());
        else if (root && root->asStructure())
            *count = static_cast<int>(root->asStructure()->size());
        else
            *count = -1;
    });
}

// An empty scalar and a missing one both give a text of length 0; `found` tells them apart.
RAVELIN_ENTRY Status ravelin_tree_get_text(const HeldTree* tree, const char16_t* path, Text* value, int* found) {
    return guarded([&] {
        const DataValues::DataValue* data = dataAt(*tree, path);
        *value = data ? lendUpToNul(data->asWString()) : Text{};
        *found = data != nullptr;
    });
}

// `found` tells a stored 0 from no scalar. Narrowing to double may round, for instance whole
// numbers above 2^53.
RAVELIN_ENTRY Status ravelin_tree_get_number(const HeldTree* tree, const char16_t* path, double* value,
                                             int* found) {
    return guarded([&] {
        const DataValues::DataValue* data = dataAt(*tree, path);
        *value = data ? static_cast<double>(data->asFloat80()) : 0;
        *found = data != nullptr;
    });
}

RAVELIN_ENTRY Status ravelin_tree_set_text(const HeldTree* tree, const char16_t* path, const char16_t* value,
                                           int* stored) {
    return guarded([&] { *stored = store(*tree, path, Scalar::create(value)); });
}

RAVELIN_ENTRY Status ravelin_tree_set_number(const HeldTree* tree, const char16_t* path, double value,
                                             int* stored) {
    return guarded([&] { *stored = store(*tree, path, Scalar::create(value)); });
}

} // namespace Boundary
