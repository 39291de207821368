#pragma once

#include "datavalues/BasicDataValue.h"

namespace DataValues {

class TextValue final : public BasicDataValue<TextValue> {
public:
    static constexpr const char16_t* TypeName = u"TextValue";

    TextValue() : BasicDataValue(NoValue) {}
    explicit TextValue(std::u16string text) : BasicDataValue(HasValue), m_text(std::move(text)) {}

    short compare(const DataValue& other) const override { return compareAsText(other); }

    // The trimmed text must be one number. asUint32 keeps its low 32 bits.
    std::uint32_t asUint32() const override;
    std::int64_t asInt64() const override;
    long double asFloat80() const override;

    std::u16string asWString() const override { return m_text; }
    std::u16string_view viewAsWString(std::u16string&) const override { return m_text; }

private:
    double number(const std::string& targetType) const;

    std::u16string m_text;
};

} // namespace DataValues
