#pragma once

#include "text/TextConverter.h"

#include <map>

namespace TextConverters {

// Loads each code page once. A request that fails leaves nothing behind, so the next one tries again.
class CodepageLibrary {
public:
    static Ref<CodepageLibrary> instance();

    Ref<TextConverter> getConverter(const std::u16string& name);
    Ref<TextConverter> getConverter(int number);

    // The code page "CodepageNumber". When that cannot be read, the reason is logged and the number is -1.
    Ref<TextConverter> getDefaultConverter();

private:
    std::map<std::u16string, Ref<TextConverter>> m_converters;
};

} // namespace TextConverters
