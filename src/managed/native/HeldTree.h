#pragma once

#include "managed/native/Boundary.h"
#include "metaobjects/Value.h"
#include "streams/fast/FastStreamInput.h"

namespace Boundary {

using HeldTree = HeldRef<MetaObjects::Value>;

// The first tree of a fast meta-stream. A malformed stream throws.
HeldTree* readTree(Ref<MetaStream::FastStreamInput> input);

} // namespace Boundary
