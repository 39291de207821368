/*
 * Defines the two styles of XML output, each handing its tag names to the shared writer and
 * deciding which attributes a scalar gets and how its text is trimmed.
 */
#include "streams/xml/XMLGeneric.h"

#include "datavalues/NumericValue.h"
#include "datavalues/TextValue.h"
#include "platform/StringUtilities.h"
#include "platform/include/ProcessWide.h"
#include "streams/xml/XMLGenericImpl.h"

using namespace DataValues;

namespace MetaObjects {

// Carries no types: a text, a number and a date look alike.
class XMLGenericMini final : public XMLGenericImpl {
public:
    // The first "n" is the tag of a null, the last the attribute that names a member.
    XMLGenericMini() : XMLGenericImpl({"s", "c", "p", "n", "a", "n"}) {}

private:
    void describe(std::string& out, const DataValue& value) const override {
        // A missing value gets no attribute and shows only as an empty element.
        if (value.state() == DataValue::ValueUnknown)
            xmlAttribute(out, "s", u"?");
    }

    // A text trimmed to nothing is also written as an empty element.
    std::u16string_view content(std::u16string_view text) const override { return trimmedRight(text); }
};

class XMLGenericMaxi final : public XMLGenericImpl {
public:
    XMLGenericMaxi() : XMLGenericImpl({"struct", "coll", "pair", "null", "attr", "name"}) {}

private:
    void describe(std::string& out, const DataValue& value) const override {
        xmlAttribute(out, "type", typeText(value));
        if (value.state() != DataValue::HasValue)
            xmlAttribute(out, "status", value.state() == DataValue::ValueUnknown ? u"unknown" : u"no_value");
    }

    std::u16string_view content(std::u16string_view text) const override { return text; }

    static std::u16string_view typeText(const DataValue& value) {
        const std::u16string type = value.typeName();
        // Whatever is neither text nor number is labelled a date.
        return type == TextValue::TypeName ? u"text" : type == NumericValue::TypeName ? u"number" : u"date";
    }
};

Ref<XMLGeneric> XMLGeneric::create(const std::u16string& style) {
    if (style == u"mini")
        return sharedInstance<XMLGenericMini>();
    return sharedInstance<XMLGenericMaxi>();
}

} // namespace MetaObjects
