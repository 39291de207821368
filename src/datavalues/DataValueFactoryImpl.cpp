#include "datavalues/DataValueFactory.h"

#include "datavalues/DateValue.h"
#include "datavalues/NumericValue.h"
#include "datavalues/TextValue.h"
#include "platform/Numbers.h"
#include "platform/include/ProcessWide.h"

namespace DataValues {

class DataValueFactoryImpl final : public DataValueFactory {
public:
    Ref<DataValue> create(const std::u16string& typeName, const std::u16string& text) override {
        if (typeName == DateValue::TypeName)
            return create(Date::fromStdForm(text));
        if (typeName == NumericValue::TypeName) {
            const std::optional<double> number = parseNumber(text);
            ASSERTION_AS("valstr.eof() && !valstr.fail()", number);
            return create(*number);
        }
        if (typeName == TextValue::TypeName)
            return create(text);
        return {};
    }

    Ref<DataValue> create(Ref<Date> date) override { return makeRef<DateValue>(date); }
    Ref<DataValue> create(const std::u16string& text) override { return makeRef<TextValue>(text); }
    Ref<DataValue> create(long double value) override { return makeRef<NumericValue>(value); }

    Ref<DataValue> createEmpty(const std::u16string& typeName) override {
        if (typeName == DateValue::TypeName)
            return makeRef<DateValue>();
        if (typeName == NumericValue::TypeName)
            return makeRef<NumericValue>();
        if (typeName == TextValue::TypeName)
            return makeRef<TextValue>();
        return {};
    }
};

DataValueFactory* DataValueFactory::instance() {
    return sharedInstance<DataValueFactoryImpl>().data();
}

} // namespace DataValues
