/*
 * Reads a tree from a fast stream into a new handle, which the caller owns.
 */
#include "managed/native/HeldTree.h"

#include "streams/fast/FastMetaStreamReader.h"

namespace Boundary {

HeldTree* readTree(Ref<MetaStream::FastStreamInput> input) {
    return new HeldTree(MetaStream::FastMetaStreamReader::create(std::move(input))->read());
}

} // namespace Boundary
