/*
 * Chooses a converter from a hint and, for code pages, a number or name. The converters themselves
 * are shared objects that their own classes supply. The hint "DB" is resolved through settings,
 * which name another hint that goes through the same choice again.
 */
#include "text/TextConvFactory.h"

#include "configuration/Configuration.h"
#include "text/CodepageLibrary.h"
#include "text/HtmlImpl.h"
#include "text/StdImpl.h"
#include "text/UTF8Impl2.h"

namespace TextConverters {

Ref<TextConverter> TextConvFactory::getConverter(const std::string& hint, int number) {
    if (hint.empty())
        return StdImpl::instance();
    // Hints are compared exactly, so "utf8" gives an empty handle.
    if (hint == "UTF8")
        return UTF8Impl2::instance();
    if (hint == "HTML")
        return HtmlImpl::instance();
    if (hint == "CODEPAGE") {
        const Ref<CodepageLibrary> library = CodepageLibrary::instance();
        return number == -1 ? library->getDefaultConverter() : library->getConverter(number);
    }
    if (hint == "DB")
        return dbConverter();
    return {};
}

Ref<TextConverter> TextConvFactory::getConverter(const std::string& hint, const std::u16string& codepageName) {
    // An empty name becomes the number -1, which selects the configured code page. Other hints
    // ignore the name.
    if (hint == "CODEPAGE" && !codepageName.empty())
        return CodepageLibrary::instance()->getConverter(codepageName);
    return getConverter(hint, -1);
}

Ref<TextConverter> TextConvFactory::dbConverter() {
    static constinit ProcessWide<Ref<TextConverter>> chosen;
    Ref<TextConverter>& converter = chosen.get();
    // Once chosen, the converter stays, and later changes to the settings have no effect on it.
    if (!converter) {
        const Ref<Configuration> configuration = Configuration::instance();
        std::u16string conversion;
        int number = 0;
        configuration->mustFindValue(u"Stored Proc Conversion", conversion);
        configuration->findValue(u"Stored Proc Codepage", number, -1);
        // "DB" naming itself would call this method again without end. The handle then stays
        // empty, and the next call reads the settings anew.
        if (const std::string hint = narrowLatin1(conversion); hint != "DB")
            converter = getConverter(hint, number);
    }
    return converter;
}

} // namespace TextConverters
