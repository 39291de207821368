#pragma once

#include "metaobjects/Value.h"

#include <string>
#include <string_view>

namespace MetaObjects {

// One line of a mapping file.
struct Mapping {
    std::u16string group;
    std::u16string targetTemplate;
    std::u16string sourceTemplate; // A path, a literal, or a path and then a literal that depends on it.

    // No line is refused: what is missing from it stays empty.
    static Mapping parse(std::u16string_view line);
};

// The value that the text after a literal's "{" describes. An unknown type or an unreadable value throws.
Ref<Value> literalValue(std::u16string_view literal);

} // namespace MetaObjects
