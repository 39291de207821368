/*
 * Builds a value tree from a class path by having a transmuter run the named group with two empty
 * values. The path is split at its last backslash into location and group, and the transmuter
 * loaded for a location is kept for the whole process.
 */
#include "metaobjects/MOHInstantiator.h"

#include "configuration/Configuration.h"
#include "metaobjects/Transmuter.h"
#include "platform/include/ProcessWide.h"

#include <map>

using MetaObjects::Transmuter;
using MetaObjects::Value;

Ref<Value> MOHInstantiator::instantiate(const std::u16string& name) {
    std::u16string location;
    std::u16string group;
    splitClassPath(name, location, group);

    static constinit ProcessWide<std::map<std::u16string, Ref<Transmuter>>> transmuters;
    auto& loaded = transmuters.get();
    auto found = loaded.find(location);
    if (found == loaded.end()) {
        // Enters the map after load has returned. If load throws, nothing is kept, and the next
        // call for this location starts afresh.
        const Ref<Transmuter> transmuter = Transmuter::create({});
        transmuter->load(location);
        found = loaded.emplace(location, transmuter).first;
    }
    return found->second->transmute(group, Ref<Value>(), Ref<Value>());
}

void MOHInstantiator::splitClassPath(const std::u16string& name, std::u16string& location, std::u16string& group) {
    const std::size_t backslash = name.rfind(u'\\');
    // a\b\c gives the location a\b and the group c; c alone gives the default location.
    location = backslash == name.npos ? defaultLocation() : name.substr(0, backslash);
    group = backslash == name.npos ? name : name.substr(backslash + 1);
}

const std::u16string& MOHInstantiator::defaultLocation() {
    static constinit ProcessWide<std::u16string> location;
    return location.get([] {
        const std::u16string file = configurationValue(u"Mappings", u"MetaObjects");
        return configurationValue(u"Mappings", u"Location") + u'\\' + file;
    });
}

std::u16string MOHInstantiator::configurationValue(const std::u16string& keyPath, const std::u16string& name) {
    std::u16string value;
    Configuration::instance()->mustFindValue(keyPath, name, value);
    return value;
}
