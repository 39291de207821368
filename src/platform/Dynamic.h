#pragma once

#include <string>

// The root of the classes that can be created from their name.
class Dynamic {
public:
    virtual ~Dynamic() = 0;

    // The caller owns the object. Throws std::runtime_error when no MetaClass carries the name.
    static Dynamic* instantiate(const std::string& className);

    // The qualified C++ name of the object's class ("ns::Person"): what streams store, and so what to register.
    std::string className() const;
};

// Makes a class creatable by name for as long as it lives. A later descriptor of the same name takes over, and the
// end of either removes the name.
class MetaClass {
public:
    explicit MetaClass(std::string name);
    MetaClass(const MetaClass&) = delete;
    virtual ~MetaClass();

    // The caller owns the object.
    virtual Dynamic* create() = 0;

    // Null when there is none.
    static MetaClass* find(const std::string& name);

private:
    std::string m_name;
};
