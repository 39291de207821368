#pragma once

#include "text/UTF8Impl2.h"

// UTF-8 as the streams store it.
namespace StringConversions {

inline Ref<TextConverter> converter() {
    return TextConverters::UTF8Impl2::instance();
}

inline std::string toUTF8(std::u16string_view text) {
    return encodeUtf8(text);
}

inline std::u16string fromUTF8(std::string_view text) {
    return decodeUtf8(text);
}

} // namespace StringConversions
