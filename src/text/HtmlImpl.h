#pragma once

#include "text/TextConverter.h"

#include <string_view>

namespace TextConverters {

// Printable ASCII, with a character reference for everything else. Neither direction fails: what is no valid
// reference is copied as it stands.
class HtmlImpl final : public TextConverter {
public:
    static Ref<TextConverter> instance();

    std::string translate(const std::u16string& text) override;
    std::u16string translate(const std::string& text) override;

    static void appendEncoded(std::string& out, std::u16string_view text);
};

} // namespace TextConverters
