/*
 * Declares the choice of a converter by hint. It is all static, and dbConverter is reached only
 * through the hint "DB".
 */
#pragma once

#include "text/TextConverter.h"

namespace TextConverters {

// The lookup behind TextConverter::getConverter.
class TextConvFactory {
public:
    static Ref<TextConverter> getConverter(const std::string& hint, int number);
    static Ref<TextConverter> getConverter(const std::string& hint, const std::u16string& codepageName);

private:
    static Ref<TextConverter> dbConverter();
};

} // namespace TextConverters
