/*
 * Hands out code page converters by name or number and keeps each one in a map for later requests.
 * All requests meet in the overload that takes a name, so 1252 and "cp1252" share one entry.
 */
#include "text/CodepageLibrary.h"

#include "configuration/Configuration.h"
#include "platform/ErrorLog.h"
#include "platform/include/ProcessWide.h"
#include "text/CodepageImpl2.h"

namespace TextConverters {

Ref<CodepageLibrary> CodepageLibrary::instance() {
    return sharedInstance<CodepageLibrary>();
}

Ref<TextConverter> CodepageLibrary::getConverter(const std::u16string& name) {
    auto found = m_converters.find(name);
    if (found == m_converters.end())
        found = m_converters.emplace(name, makeRef<CodepageImpl2>(name)).first;
    return found->second;
}

Ref<TextConverter> CodepageLibrary::getConverter(int number) {
    return getConverter(CodepageImpl2::nameOf(number));
}

Ref<TextConverter> CodepageLibrary::getDefaultConverter() {
    // Passed on as it is, -1 asks for the code page "cp-1".
    int number = -1;
    try {
        Configuration::instance()->mustFindValue(u"CodepageNumber", number);
    } catch (const std::exception& e) {
        ErrorLog::instance()->error(e);
    }
    return getConverter(number);
}

} // namespace TextConverters
