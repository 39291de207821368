/*
 * Lets a fuzzer's input drive the reading side of the serialization. readRecords registers a class
 * named Record, so that the stream can create one by name, and reads objects from the input. Each
 * Record then reads its plan and carries it out letter by letter, and an object read on the way
 * may be another Record with its own plan.
 */
#pragma once

#include "Harness.h"

#include "serialization/InputStream.h"

#include <sstream>

// An object that lets the stream choose, by the letters of its field "plan", what it asks for next.
struct Record final : Serializable {
    void write(OutputStream&) const override {}

    void read(InputStream& is) override {
        std::string plan;
        is.read(u"plan", plan);
        // The limit bounds the work of one record, as records can nest.
        for (const char step : plan.substr(0, 20))
            ask(is, step);
    }

    static void ask(InputStream& is, char step) {
        // The letter is also the field's name, so the plan "il" reads a 32-bit field i, then a
        // 64-bit field l. Without the cast, a byte such as 0xE9 could be sign-extended to 0xFFE9.
        const std::u16string name(1, static_cast<unsigned char>(step));
        std::string className = "Record";
        std::uint16_t version = 0;
        std::uint32_t count = 0;
        Ref<Serializable> value;
        switch (step) {
        case 'b': return field<bool>(is, name);
        case 'c': return field<char>(is, name);
        case 'h': return field<std::int16_t>(is, name);
        case 'i': return field<std::int32_t>(is, name);
        case 'l': return field<std::int64_t>(is, name);
        case 'u': return field<std::uint64_t>(is, name);
        case 'f': return field<float>(is, name);
        case 'd': return field<long double>(is, name);
        case 'w': return field<std::u16string>(is, name);
        case 'v': return is.readClass(className, version);
        // Nothing pairs the brackets, so a plan may end an array it never began.
        case '[': return is.arrayBegin(name, count);
        case ']': return is.arrayEnd();
        case 'D': return void(is.readData(name, value));
        default: return is.readObject(name, value);
        }
    }

    template <class T>
    static void field(InputStream& is, const std::u16string& name) {
        T value{};
        is.read(name, value);
    }
};

inline void readRecords(std::string_view input, int kind) {
    struct RecordClass final : MetaClass {
        using MetaClass::MetaClass;
        Dynamic* create() override { return new Record; }
    } registration("Record");

    accepted([&] {
        const Ref<InputStream> is = InputStream::create(makeRef<std::istringstream>(std::string(input)), kind);
        for (int objects = 0; objects < 4 && !is->eof(); ++objects)
            is->read(u"");
    });
}
