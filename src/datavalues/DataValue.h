#pragma once

#include "datavalues/Date.h"
#include "serialization/Serializable.h"

#include <string_view>

namespace DataValues {

// A number, a text or a date, and a state that tells whether it is present.
class DataValue : public Serializable {
public:
    // The stored formats rely on these numbers.
    static constexpr std::uint32_t NoValue = 0;
    static constexpr std::uint32_t HasValue = 1;
    static constexpr std::uint32_t ValueUnknown = 2;

    explicit DataValue(std::uint32_t state) : m_state(state) {}

    std::uint32_t state() const { return m_state; }
    void setState(std::uint32_t state) { m_state = state; }
    short compareState(const DataValue& other) const { return static_cast<short>(m_state - other.m_state); }

    void write(OutputStream& os) const override;
    void read(InputStream& is) override;

    // Throws std::bad_cast for a value of another class.
    virtual DataValue& assign(const DataValue& other) = 0;

    // By state first, then by value, with `other` cast to this value's type.
    virtual short compare(const DataValue& other) const = 0;

    virtual Ref<DataValue> clone() const = 0;
    virtual std::u16string typeName() const = 0;

    // The casts ignore the state. One that cannot be made throws std::bad_cast; asDate gives an empty handle
    // instead.
    virtual std::uint32_t asUint32() const;
    virtual std::int64_t asInt64() const;
    virtual long double asFloat80() const;
    virtual std::u16string asWString() const;
    virtual Ref<Date> asDate() const;

    // The first letter of the type name, by which streams know the type. Throws std::runtime_error unless it is
    // 'D', 'N' or 'T'.
    virtual char typeLetter() const;

    // asWString without a copy where the value holds the text; otherwise the view is of `scratch`.
    virtual std::u16string_view viewAsWString(std::u16string& scratch) const;

protected:
    short compareAsText(const DataValue& other) const;

private:
    std::uint32_t m_state;
};

} // namespace DataValues
