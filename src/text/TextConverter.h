#pragma once

#include "platform/include/Ref.h"

#include <string>

// Converts between wide text and the bytes of one encoding.
class TextConverter {
public:
    virtual ~TextConverter() = default;

    virtual std::string translate(const std::u16string& text) = 0;
    virtual std::u16string translate(const std::string& text) = 0;

    // The shared converter for a hint, or an empty handle for any hint but these:
    //
    //   ""          ISO 8859-1
    //   "UTF8"      UTF-8
    //   "HTML"      ASCII with character references
    //   "CODEPAGE"  the code page of that number or name; the configured one for -1 or an empty name
    //   "DB"        what the stored-procedure settings choose
    static Ref<TextConverter> getConverter(const std::string& hint, int number = -1);
    static Ref<TextConverter> getConverter(const std::u16string& hint, int number = -1);
    static Ref<TextConverter> getConverter(const std::u16string& hint, const std::u16string& codepageName);
};
