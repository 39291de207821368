/*
 * Turns a compact notation into trees of values and back, so that tests can state a whole tree in
 * one line. tree() widens the text, and parse() descends through it, each step taking its part off
 * the front of one shared view. show() walks a tree and writes the same notation. The remaining
 * functions build nested or shared trees and find a node by its path.
 */
#include "support/Trees.h"

#include "datavalues/DataValueFactory.h"
#include "host/Unicode.h"
#include "metaobjects/MetaObjectNavigator.h"
#include "platform/Encodings.h"
#include "platform/Numbers.h"
#include "platform/StringUtilities.h"

using namespace MetaObjects;
using DataValues::DataValue;

namespace {

// Moves the view only on a match, so that a caller can try one form after another.
bool take(std::u16string_view& text, std::u16string_view expected) {
    const bool found = text.starts_with(expected);
    text.remove_prefix(found ? expected.size() : 0);
    return found;
}

Ref<DataValue> parseData(std::u16string_view& text) {
    DataValues::DataValueFactory* factory = DataValues::DataValueFactory::instance();
    if (take(text, u"'"))
        return factory->create(std::u16string(takeUntil(text, u'\'')));
    const bool isDate = take(text, u"@");
    // The search starts at 1, so the first character is taken whatever it is, a minus sign
    // included. From "7-]" it takes "7" and leaves the "-" for the state.
    const std::u16string digits(text.substr(0, text.find_first_not_of(u"0123456789.", 1)));
    text.remove_prefix(digits.size());
    return factory->create(isDate ? u"DateValue" : u"NumericValue", digits);
}

// The notation null gives an empty handle.
Ref<Value> parse(std::u16string_view& text) {
    Ref<Value> node;
    if (take(text, u"{")) {
        // The comma is taken in the loop's step, so one before the closing bracket does no harm.
        for (node = Structure::create(); !take(text, u"}"); take(text, u",")) {
            const Ref<Attribute> attribute = Attribute::create(std::u16string(takeUntil(text, u':')));
            attribute->setValue(parse(text));
            node->asStructure()->addAttribute(attribute);
        }
    } else if (take(text, u"[")) {
        node = Collection::create("vector");
        for (unsigned i = 0; !take(text, u"]"); take(text, u","))
            node->asCollection()->set(i++, parse(text));
    } else if (take(text, u"(")) {
        // Has its own statement because both parts move the same view, and arguments of one call
        // have no fixed order.
        const Ref<Value> first = parse(text);
        take(text, u",");
        node = Pair::create(first, parse(text));
        take(text, u")");
    } else if (!take(text, u"null")) {
        const bool unknown = take(text, u"?");
        const Ref<DataValue> data = parseData(text);
        // The mark for unknown stands before the data and the one for no value after it, so "-" is
        // looked for only without a "?".
        data->setState(unknown            ? DataValue::ValueUnknown
                       : take(text, u"-") ? DataValue::NoValue
                                          : DataValue::HasValue);
        node = Scalar::create(data);
    }
    return node;
}

std::string utf8(const std::u16string& text) {
    std::string bytes;
    Host::appendUtf8(bytes, text);
    return bytes;
}

// Puts the marks of the state where parse() expects them.
std::string showData(const DataValue& data) {
    const std::string text = data.typeName() == u"NumericValue" ? formatExact(static_cast<double>(data.asFloat80()))
                             : data.typeName() == u"DateValue"  ? '@' + utf8(data.asWString())
                                                                : '\'' + utf8(data.asWString()) + '\'';
    return data.state() == DataValue::ValueUnknown ? '?' + text
           : data.state() == DataValue::NoValue    ? text + '-'
                                                   : text;
}

} // namespace

Ref<Value> tree(const std::string& notation) {
    std::u16string wide;
    Host::appendUtf16(wide, notation);
    // The view points into `wide`, which has to outlive the parsing.
    std::u16string_view text = wide;
    return parse(text);
}

std::string show(const Ref<Value>& value) {
    if (!value)
        return "null";
    if (const Scalar* scalar = value->asScalar())
        return showData(*scalar->getValue());
    if (const Pair* pair = value->asPair())
        return '(' + show(pair->getFirst()) + ',' + show(pair->getSecond()) + ')';

    std::string members;
    if (const Structure* structure = value->asStructure()) {
        for (auto attribute = structure->iterator(); attribute; attribute++)
            members +=
                (members.empty() ? "" : ",") + utf8((*attribute)->getName()) + ':' + show((*attribute)->getValue());
        return '{' + members + '}';
    }
    // What is none of the other three kinds is taken as a collection.
    for (auto element = value->asCollection()->iterator(); element; element++)
        members += (members.empty() ? "" : ",") + show(*element);
    return '[' + members + ']';
}

// Counts the structures and not the scalar at the bottom: chain(2) is {a:{a:1}}.
Ref<Value> chain(unsigned levels) {
    Ref<Value> node = Scalar::create(1);
    while (levels-- > 0) {
        const Ref<Value> parent = Structure::create();
        parent->asStructure()->addAttribute(u"a", node);
        node = parent;
    }
    return node;
}

// Both members share one node, so each level adds one structure but doubles the paths: doubled(3)
// has three structures and one scalar, which a walk meets eight times.
Ref<Value> doubled(unsigned levels) {
    Ref<Value> node = Scalar::create(1);
    while (levels-- > 0) {
        const Ref<Value> parent = Structure::create();
        parent->asStructure()->addAttribute(u"a", node);
        parent->asStructure()->addAttribute(u"b", node);
        node = parent;
    }
    return node;
}

Ref<Value> at(const Ref<Value>& root, const std::u16string& path) {
    return MetaObjectNavigator::create({})->retrieveValue(path, root);
}
