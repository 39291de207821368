#pragma once

#include "datavalues/DateValue.h"
#include "datavalues/NumericValue.h"
#include "datavalues/TextValue.h"
#include "metaobjects/Scalar.h"
#include "metaobjects/ValueImpl.h"

#include <variant>

namespace MetaObjects {

class ScalarImpl final : public Scalar, public ValueImpl {
public:
    // Takes a NumericValue, a TextValue or a DateValue.
    template <class BuiltIn>
    ScalarImpl(BuiltIn value, std::uint32_t state) : m_value(std::move(value)) {
        std::get<BuiltIn>(m_value).setState(state);
    }

    explicit ScalarImpl(const DataValues::DataValue& value) : m_value(copyOf(value)) {}

    Ref<Value> clone() const override {
        // Only a text is long enough to count beyond the node; a program's type is not asked.
        if (SharingBudget* budget = CloneWalk::current())
            if (const auto* text = std::get_if<DataValues::TextValue>(&m_value)) {
                std::u16string unused;
                budget->produce(SharingBudget::CharacterBytes * text->viewAsWString(unused).size());
            }
        return makeRef<ScalarImpl>(value());
    }
    Scalar* asScalar() override { return this; }

    void setValue(Ref<DataValues::DataValue> value) override { m_value = copyOf(*value); }
    const DataValues::DataValue& value() const override;

private:
    // The library's own types lie in the node, which saves an allocation for every leaf. A program's type is
    // cloned.
    using Storage = std::variant<DataValues::NumericValue, DataValues::TextValue, DataValues::DateValue,
                                 Ref<DataValues::DataValue>>;

    static Storage copyOf(const DataValues::DataValue& value);

    Storage m_value;
};

} // namespace MetaObjects
