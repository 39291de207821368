#include "platform/include/BasicRef.h"

BasicRef::Reference* BasicRef::newRecord(bool disposable) {
    return new (::operator new(sizeof(Reference))) Reference{1, disposable, false};
}

void BasicRef::freeRecord(Reference* record) noexcept {
    ::operator delete(record);
}
