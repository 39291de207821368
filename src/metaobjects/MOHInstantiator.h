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

    // The location is the text before the last backslash, else the default location; the group is the rest.
    static void splitClassPath(const std::u16string& name, std::u16string& location, std::u16string& group);

    // The configured "Location", a backslash and "MetaObjects", read once. A missing value throws
    // std::runtime_error, and the next call reads again.
    static const std::u16string& defaultLocation();

    // A missing value throws std::runtime_error.
    static std::u16string configurationValue(const std::u16string& keyPath, const std::u16string& name);
};
