#include "platform/Dynamic.h"

#include "platform/include/ErrorMsg.h"

#include <cstdlib>
#include <map>
#include <memory>

#include <cxxabi.h>

namespace {

// Descriptors are usually static objects, made and destroyed in no known order. So the map has no life of its own:
// it comes with the first of them and goes with the last.
constinit std::map<std::string, MetaClass*>* registry = nullptr;

} // namespace

Dynamic::~Dynamic() = default;

Dynamic* Dynamic::instantiate(const std::string& className) {
    MetaClass* descriptor = MetaClass::find(className);
    if (!descriptor)
        throwStdRuntimeError("Failed to dynamically instantiate classname: '" + className + "'");
    return descriptor->create();
}

std::string Dynamic::className() const {
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, nullptr), &std::free);
    if (!name)
        throw std::bad_alloc();
    return name.get();
}

MetaClass::MetaClass(std::string name) : m_name(std::move(name)) {
    if (!registry)
        registry = new std::map<std::string, MetaClass*>;
    (*registry)[m_name] = this;
}

MetaClass::~MetaClass() {
    if (!registry)
        return;
    registry->erase(m_name);
    if (registry->empty()) {
        delete registry;
        registry = nullptr;
    }
}

MetaClass* MetaClass::find(const std::string& name) {
    if (!registry)
        return nullptr;
    const auto found = registry->find(name);
    return found != registry->end() ? found->second : nullptr;
}
