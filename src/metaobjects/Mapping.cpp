/*
 * Splits a line of a mapping file into its group and two templates, and makes the value that a
 * literal describes. A template keeps the opening brace of its literal, whereas literalValue
 * expects the text after it.
 */
#include "metaobjects/Mapping.h"

#include "datavalues/DataValueFactory.h"
#include "metaobjects/Collection.h"
#include "metaobjects/Scalar.h"
#include "metaobjects/Structure.h"
#include "platform/StringUtilities.h"

namespace MetaObjects {
namespace {

// Takes the next character after any blanks and tabs; 0 at the end of the text.
char16_t takeAfterBlanks(std::u16string_view& text) {
    const std::size_t position = text.find_first_not_of(u" \t");
    const char16_t unit = position == text.npos ? u'\0' : text[position];
    text.remove_prefix(position == text.npos ? text.size() : position + 1);
    return unit;
}

// A quote inside braces belongs to a literal and does not end the template: in a.{T "5"}" the text
// ends at the third quote. Braces do not nest, so the first closing one ends the literal.
std::u16string_view upToQuoteOutsideBraces(std::u16string_view text) {
    bool inBraces = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'"' && !inBraces)
            return text.substr(0, i);
        inBraces = text[i] == u'{' || (inBraces && text[i] != u'}');
    }
    return text;
}

} // namespace

Mapping Mapping::parse(std::u16string_view line) {
    Mapping mapping;
    mapping.group = takeWord(line);
    // Drops everything up to the opening quote, so that the next call takes the text between the
    // quotes.
    takeUntil(line, u'"');
    mapping.targetTemplate = takeUntil(line, u'"');
    // Whatever is not a quote counts as the brace that opens a literal.
    if (takeAfterBlanks(line) == u'"')
        mapping.sourceTemplate = upToQuoteOutsideBraces(line);
    else
        mapping.sourceTemplate = u'{' + std::u16string(line);
    return mapping;
}

Ref<Value> literalValue(std::u16string_view literal) {
    const std::u16string type(takeWord(literal));
    if (type == u"Structure")
        return Structure::create();
    if (type == u"Collection")
        return Collection::create("vector");

    DataValues::DataValueFactory* factory = DataValues::DataValueFactory::instance();
    // T } gives an empty scalar of type T, and T "5"} one made from the text 5.
    if (takeAfterBlanks(literal) == u'}')
        return Scalar::create(factory->createEmpty(type));
    return Scalar::create(factory->create(type, std::u16string(takeUntil(literal, u'"'))));
}

} // namespace MetaObjects
