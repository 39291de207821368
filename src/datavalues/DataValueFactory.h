#pragma once

#include "datavalues/DataValue.h"

namespace DataValues {

// Makes data values. The type names are "DateValue", "NumericValue" and "TextValue"; any other gives an empty
// handle.
class DataValueFactory {
public:
    virtual ~DataValueFactory() = default;

    static DataValueFactory* instance();

    // A text that is not wholly a number, or a date in standard form, throws std::logic_error.
    virtual Ref<DataValue> create(const std::u16string& typeName, const std::u16string& text) = 0;

    virtual Ref<DataValue> create(Ref<Date> date) = 0;
    virtual Ref<DataValue> create(const std::u16string& text) = 0;
    virtual Ref<DataValue> create(long double value) = 0;

    // A value in the state NoValue.
    virtual Ref<DataValue> createEmpty(const std::u16string& typeName) = 0;
};

} // namespace DataValues
