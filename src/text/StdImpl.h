/*
 * Converts by way of the ISO 8859-1 helpers and holds no state, so one shared object can serve its
 * callers.
 */
#pragma once

#include "platform/Encodings.h"
#include "platform/include/ProcessWide.h"
#include "text/TextConverter.h"

namespace TextConverters {

// The default converter: ISO 8859-1.
class StdImpl final : public TextConverter {
public:
    static Ref<TextConverter> instance() { return sharedInstance<StdImpl>(); }

    // Narrowing ends at a NUL and throws above U+00FF.
    std::string translate(const std::u16string& text) override { return narrowLatin1(text); }
    std::u16string translate(const std::string& text) override { return widenLatin1(text); }
};

} // namespace TextConverters
