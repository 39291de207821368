/*
 * Converts text between UTF-16 and UTF-8 by handing each call straight to the platform's encoding
 * functions. The class adds no state, so one shared instance can serve every caller.
 */
#pragma once

#include "platform/Encodings.h"
#include "platform/include/ProcessWide.h"
#include "text/TextConverter.h"

namespace TextConverters {

// The "UTF8" converter.
class UTF8Impl2 final : public TextConverter {
public:
    static Ref<TextConverter> instance() { return sharedInstance<UTF8Impl2>(); }

    std::string translate(const std::u16string& text) override { return encodeUtf8(text); }
    std::u16string translate(const std::string& text) override { return decodeUtf8(text); }
};

} // namespace TextConverters
