#pragma once

#include "metaobjects/Value.h"
#include "streams/fast/FastStreamInput.h"

namespace MetaStream {

// Rebuilds a tree from a fast meta-stream, in the reference mode that its tag names.
class FastMetaStreamReader {
public:
    virtual ~FastMetaStreamReader() = default;

    static Ref<FastMetaStreamReader> create(Ref<FastStreamInput> stream);

    // The next tree; empty for a null value and at the end. A malformed stream throws, and never gives part of a
    // tree.
    virtual Ref<MetaObjects::Value> read() = 0;

    virtual bool atEnd() const = 0;
    virtual void rewind() = 0;
};

} // namespace MetaStream
