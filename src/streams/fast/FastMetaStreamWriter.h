#pragma once

#include "metaobjects/Value.h"
#include "streams/fast/FastStreamOutput.h"

namespace MetaStream {

// Writes a tree as a fast meta-stream.
class FastMetaStreamWriter {
public:
    virtual ~FastMetaStreamWriter() = default;

    // The kind says how nodes that are reached twice are kept as one: "NoRef" writes them twice, and fails where
    // that passes the bound on sharing (Limits::RepeatedOutputFloor), "RefAsNeed" gives only them an id, and any
    // other kind gives every object one. The mode's tag is written at once.
    static Ref<FastMetaStreamWriter> create(const std::u16string& kind, Ref<FastStreamOutput> stream);

    // A tree that the format cannot hold throws, and leaves a partial stream behind.
    virtual void write(Ref<MetaObjects::Value> root) = 0;
};

} // namespace MetaStream
