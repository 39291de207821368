/*
 * Gives tests a small serializable class, and a meta class that makes objects of any type with a
 * default constructor.
 */
#pragma once

#include "serialization/InputStream.h"
#include "serialization/OutputStream.h"

template <class T>
struct Registration : MetaClass {
    using MetaClass::MetaClass;
    Dynamic* create() override { return new T; }
};

struct Person : Serializable {
    void write(OutputStream& os) const override {
        os.writeClass("Person", 1);
        os.write(u"name", name);
        os.write(u"age", age);
    }

    /* Takes the members under the names and in the order that write() gives them. */
    void read(InputStream& is) override {
        std::string className = "Person";
        is.readClass(className, version);
        is.read(u"name", name);
        is.read(u"age", age);
    }

    std::uint16_t version = 0;
    std::u16string name = u"Ann";
    std::int32_t age = 42;
};
