/*
 * Forwards each request for a converter to TextConvFactory, which takes only narrow hints. Wide
 * hints are narrowed first, while the name of a code page stays wide.
 */
#include "text/TextConverter.h"

#include "platform/Encodings.h"
#include "text/TextConvFactory.h"

using TextConverters::TextConvFactory;

namespace {

std::string narrowHint(const std::u16string& hint) {
    try {
        return narrowLatin1(hint);
    } catch (const std::range_error&) {
        // The type stays std::range_error, so callers catch the same exception, but the text now
        // says that the hint was at fault.
        throwTyped<std::range_error>(
            "std::range_error",
            "TextConverters::TextConverter::getConverter() - cannot translate wstring for hint");
    }
}

} // namespace

Ref<TextConverter> TextConverter::getConverter(const std::string& hint, int number) {
    return TextConvFactory::getConverter(hint, number);
}

Ref<TextConverter> TextConverter::getConverter(const std::u16string& hint, int number) {
    return TextConvFactory::getConverter(narrowHint(hint), number);
}

Ref<TextConverter> TextConverter::getConverter(const std::u16string& hint, const std::u16string& codepageName) {
    return TextConvFactory::getConverter(narrowHint(hint), codepageName);
}
