#pragma once

#include "metaobjects/Value.h"

#include <string>

// Builds trees from the literals of mapping files.
class MOHInstantiator {
public:
    MOHInstantiator() = delete;

    // `name` is a class path: a mapping file, a backslash and a group, or a group alone for the configured file.
    // The result is empty when the group stores nothing. A file is read once per process, even one that is missing.
    static Ref<MetaObjects::Value> instantiate(const std::u16string& name);

private:
    static void splitClassPath(const std::u16string& name, std::u16string& location, std::u16string& group);
    static const std::u16string& defaultLocation();
    static std::u16string configurationValue(const std::u16string& keyPath, const std::u16string& name);
};
