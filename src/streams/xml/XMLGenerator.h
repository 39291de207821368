#pragma once

#include "streams/xml/XMLGeneric.h"

namespace MetaObjects {

// Writes the short form, in which documents are exchanged.
class XMLGenerator {
public:
    virtual ~XMLGenerator() = default;

    void generate(Ref<Value> value, std::ostream& out) const {
        XMLGeneric::create(u"mini")->generate(std::move(value), out);
    }
};

} // namespace MetaObjects
