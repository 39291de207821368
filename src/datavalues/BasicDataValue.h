#pragma once

#include "datavalues/DataValue.h"

namespace DataValues {

// What every kind of value declares alike, from its TypeName, whose first letter is also its type letter.
template <class Kind>
class BasicDataValue : public DataValue {
public:
    using DataValue::DataValue;

    DataValue& assign(const DataValue& other) override {
        return static_cast<Kind&>(*this) = dynamic_cast<const Kind&>(other);
    }
    Ref<DataValue> clone() const override { return makeRef<Kind>(static_cast<const Kind&>(*this)); }
    std::u16string typeName() const override { return Kind::TypeName; }
    char typeLetter() const override { return static_cast<char>(Kind::TypeName[0]); }
};

} // namespace DataValues
