#pragma once

#include "metaobjects/Collection.h"
#include "metaobjects/Pair.h"
#include "metaobjects/Scalar.h"
#include "metaobjects/Structure.h"
#include "platform/include/Limits.h"
#include "streams/fast/FastMetaStreamWriter.h"

namespace MetaStream {

// The grammar. The reference modes differ only in how they mark objects.
class FastMetaStreamWriterImpl : public FastMetaStreamWriter {
public:
    void write(Ref<MetaObjects::Value> root) final;

protected:
    FastMetaStreamWriterImpl(Ref<FastStreamOutput> stream, std::string_view modeTag);

    virtual void beginTree(const Ref<MetaObjects::Value>& root) = 0;
    virtual void beginAttribute() = 0;

    // Writes the node's mark, if it gets one, and tells whether its body is to follow.
    virtual bool beginObject(const Ref<MetaObjects::Value>& node) = 0;

    FastStreamOutput& output() const { return *m_stream.data(); }

private:
    void writeValue(const Ref<MetaObjects::Value>& value);
    void writeStructure(const MetaObjects::Structure& structure);
    void writePair(const MetaObjects::Pair& pair);
    void writeCollection(const MetaObjects::Collection& collection);
    void writeDataValue(const DataValues::DataValue& value);
    void open(char tag);
    void close();

    Ref<FastStreamOutput> m_stream;
    unsigned m_depth = 0;
    std::size_t m_emptyElements = 0;
    std::u16string m_scratch;
};

} // namespace MetaStream
