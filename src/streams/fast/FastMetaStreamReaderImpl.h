/*
 * Declares the reading of a tree through private methods for the kinds of value, with readId() as
 * the one step left to a subclass. The stream, the id tables and the counters are members, so
 * these methods share them.
 */
#pragma once

#include "metaobjects/Attribute.h"
#include "streams/fast/FastMetaStreamReader.h"
#include "streams/fast/IdTable.h"

namespace MetaStream {

// The grammar. The reference modes differ only in where they find ids.
class FastMetaStreamReaderImpl : public FastMetaStreamReader {
public:
    explicit FastMetaStreamReaderImpl(Ref<FastStreamInput> stream);

    Ref<MetaObjects::Value> read() final;
    bool atEnd() const final { return input().atEnd(); }
    void rewind() final;

protected:
    // 32 bits, or NoId.
    using Id = std::uint64_t;
    // All 64 bits are set, so no 32-bit id can equal it, not even 0xFFFFFFFF.
    static constexpr Id NoId = ~Id{0};

    // Reads the mark that follows an object's tag.
    virtual Id readId() = 0;

    FastStreamInput& input() const { return *m_stream.data(); }

    template <class T>
    T next() {
        // The type picks the overload of read(), so T must be exactly one that FastStreamInput
        // reads, such as std::uint16_t.
        T value{};
        input().read(value);
        return value;
    }

private:
    Ref<MetaObjects::Value> readValue();
    Ref<MetaObjects::Value> readStructure(Id id);
    Ref<MetaObjects::Attribute> readAttribute();
    Ref<MetaObjects::Value> readScalar(Id id);
    Ref<MetaObjects::Value> readPair(Id id);
    Ref<MetaObjects::Value> readCollection(Id id);
    void readClose();

    void registerValue(Id id, const Ref<MetaObjects::Value>& value);
    void forgetObjects();

    Ref<FastStreamInput> m_stream;
    IdTable<MetaObjects::Value> m_values;
    IdTable<MetaObjects::Attribute> m_attributes;
    std::vector<Ref<MetaObjects::Value>> m_referredTo;
    unsigned m_depth = 0;
    std::size_t m_emptyElements = 0;
    std::size_t m_copiedNameUnits = 0;
};

} // namespace MetaStream
