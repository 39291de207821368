#include "datavalues/DataValue.h"

#include "serialization/InputStream.h"
#include "serialization/OutputStream.h"

namespace DataValues {

void DataValue::write(OutputStream& os) const {
    os.write(*this);
}

void DataValue::read(InputStream& is) {
    is.read(*this);
}

std::uint32_t DataValue::asUint32() const {
    throwBadCast("Cannot cast to uint32");
}

std::int64_t DataValue::asInt64() const {
    throwBadCast("Cannot cast to int64");
}

long double DataValue::asFloat80() const {
    throwBadCast("Cannot cast to float80");
}

std::u16string DataValue::asWString() const {
    throwBadCast("Cannot cast to wstring");
}

Ref<Date> DataValue::asDate() const {
    return {};
}

char DataValue::typeLetter() const {
    const char16_t letter = typeName()[0];
    if (letter != u'D' && letter != u'N' && letter != u'T')
        throwStdRuntimeError("Unknown type for DataValue");
    return static_cast<char>(letter);
}

std::u16string_view DataValue::viewAsWString(std::u16string& scratch) const {
    return scratch = asWString();
}

short DataValue::compareAsText(const DataValue& other) const {
    if (const short byState = compareState(other))
        return byState;
    std::u16string mine;
    std::u16string theirs;
    const int order = viewAsWString(mine).compare(other.viewAsWString(theirs));
    return order < 0 ? -1 : order > 0;
}

} // namespace DataValues
