#pragma once

#include "datavalues/DataValue.h"
#include "streams/xml/XMLGeneric.h"

#include <string_view>

namespace MetaObjects {

// What the two styles share: everything but the names they use and how they write a scalar.
class XMLGenericImpl : public XMLGeneric {
public:
    void generate(Ref<Value> value, std::ostream& out) const final;

protected:
    struct Names {
        std::string_view structureTag;
        std::string_view collectionTag;
        std::string_view pairTag;
        std::string_view nullTag;
        std::string_view scalarTag;
        std::string_view nameAttribute;
    };

    explicit XMLGenericImpl(const Names& names) : m_names(names) {}

    // Appends the attributes that follow a scalar's name.
    virtual void describe(std::string& out, const DataValues::DataValue& value) const = 0;

    // The part of a value's text that goes into the document.
    virtual std::u16string_view content(std::u16string_view text) const = 0;

    // Nothing at all for an empty value.
    static void xmlAttribute(std::string& out, std::string_view key, std::u16string_view value);

private:
    class Writer;

    Names m_names;
};

} // namespace MetaObjects
