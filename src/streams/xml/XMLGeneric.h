#pragma once

#include "metaobjects/Value.h"

#include <iosfwd>
#include <string>

namespace MetaObjects {

// One style of writing trees as XML; docs/formats/xml.md has both.
class XMLGeneric {
public:
    virtual ~XMLGeneric() = default;

    // The style "mini" is the short form, any other the long form.
    static Ref<XMLGeneric> create(const std::u16string& style);

    // The caller checks the state of `out`. A tree beyond the limits throws std::runtime_error, and leaves in `out`
    // the document up to there, with the state of `out` as good as writing left it.
    virtual void generate(Ref<Value> value, std::ostream& out) const = 0;
};

} // namespace MetaObjects
