#pragma once

#include "text/TextConverter.h"

#include <array>

namespace TextConverters {

// A single-byte code page, read from "<name>.cpg" in the folder "CodepageFilesDir". What the file does not map
// becomes a question mark.
class CodepageImpl2 final : public TextConverter {
public:
    // Throws std::runtime_error when the setting or the file is missing.
    explicit CodepageImpl2(const std::u16string& name);
    explicit CodepageImpl2(int number) : CodepageImpl2(nameOf(number)) {}

    static std::u16string nameOf(int number);

    std::string translate(const std::u16string& text) override;
    std::u16string translate(const std::string& text) override;

private:
    void fillConversionMap(const std::u16string& path);

    std::array<char, 0x10000> m_toNarrow;
    std::array<char16_t, 0x100> m_toWide;
};

} // namespace TextConverters
