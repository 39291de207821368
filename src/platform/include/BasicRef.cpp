/*
 * Makes and frees the counting records in raw storage, since an object may follow the record.
 */
#include "platform/include/BasicRef.h"

BasicRef::Reference* BasicRef::newRecord(bool disposable, std::size_t size) {
    return new (::operator new(size)) Reference{1, disposable, size > sizeof(Reference)};
}

void BasicRef::freeRecord(Reference* record) noexcept {
    ::operator delete(record);
}
