#pragma once

#include "metaobjects/Collection.h"
#include "metaobjects/Pair.h"
#include "metaobjects/Scalar.h"
#include "metaobjects/Structure.h"
#include "platform/StringUtilities.h"
#include "platform/include/Limits.h"
#include "streams/fast/FastMetaStreamWriter.h"

namespace MetaStream {

// Ends a walk that the marks want begun again from the start of the tree; it comes once a tree at most.
struct StartOver {};

// The grammar. The reference modes differ only in how they mark objects, which `Marks` says:
//
//     static constexpr std::string_view Tag;
//     void beginTree(const FastStreamOutput& output, const Ref<Value>& root);
//     void beginAttribute(FastStreamOutput& output, std::u16string_view name);
//     // Writes the node's mark, if it gets one, and tells whether its body is to follow. May throw StartOver.
//     bool beginObject(FastStreamOutput& output, const Ref<Value>& node);
//     // Count what a mode that writes a shared node at each of its places repeats: a Visit is held while the walk
//     // is inside a node, and `written` is told at its end.
//     Visit visit(const FastStreamOutput& output, const Ref<Value>& node);
//     void written(const FastStreamOutput& output);
//
// They are a template argument, not virtual calls, because a tree asks for a mark at every node.
template <class Marks>
class FastMetaStreamWriterImpl final : public FastMetaStreamWriter {
public:
    explicit FastMetaStreamWriterImpl(Ref<FastStreamOutput> stream) : m_stream(std::move(stream)) {
        PRECONDITION(m_stream);
        output().write(Marks::Tag.data(), static_cast<std::uint32_t>(Marks::Tag.size()));
    }

    void write(Ref<MetaObjects::Value> root) override {
        const std::uint32_t start = output().size();
        m_marks.beginTree(output(), root);
        try {
            writeTree(root);
        } catch (const StartOver&) {
            output().truncate(start);
            writeTree(root);
        }
    }

private:
    void writeTree(const Ref<MetaObjects::Value>& root) {
        m_emptyElements = {};
        writeValue(root);
    }

    FastStreamOutput& output() const { return *m_stream.data(); }

    void open(char tag) {
        const char bytes[] = {'(', tag};
        output().write(bytes, sizeof bytes);
    }

    void close() { output().write(')'); }

    void writeValue(const Ref<MetaObjects::Value>& value) {
        if (!value) {
            output().write("00", 2);
            return;
        }
        [[maybe_unused]] const auto visit = m_marks.visit(output(), value);
        if (const MetaObjects::Scalar* scalar = value->asScalar()) {
            open('s');
            if (m_marks.beginObject(output(), value))
                writeDataValue(scalar->value());
        } else if (const MetaObjects::Structure* structure = value->asStructure()) {
            open('S');
            if (m_marks.beginObject(output(), value))
                writeStructure(*structure);
        } else if (const MetaObjects::Collection* collection = value->asCollection()) {
            open('C');
            if (m_marks.beginObject(output(), value))
                writeCollection(*collection);
        } else {
            open('P');
            if (m_marks.beginObject(output(), value))
                writePair(*value->asPair());
        }
        close();
        m_marks.written(output());
    }

    void writeStructure(const MetaObjects::Structure& structure) {
        const Limits::NestingGuard level(m_depth);
        for (const Ref<MetaObjects::Attribute>& attribute : structure.attributes()) {
            open('A');
            const std::u16string& whole = attribute->name();
            const std::u16string_view name = upToNul(whole);
            if (name.size() != whole.size()) [[unlikely]]
                checkCutName(structure.attributes(), name, *attribute);
            m_marks.beginAttribute(output(), name);
            output().write(name);
            writeValue(attribute->value());
            close();
        }
    }

    // Every reader ends a name at its first NUL, and would find the name twice. Names that are the same up to a NUL
    // follow one another, the one without it first: "a", "a\0b", "a\0c".
    [[gnu::noinline]] static void checkCutName(const MetaObjects::AttributeSet& attributes,
                                               std::u16string_view name, const MetaObjects::Attribute& attribute) {
        if (attributes.find(name) || (*attributes.after(name)).data() != &attribute)
            throwStdRuntimeError("Names that are the same up to a NUL do not fit a FastMetaStream");
    }

    void writePair(const MetaObjects::Pair& pair) {
        const Limits::NestingGuard level(m_depth);
        writeValue(pair.first());
        writeValue(pair.second());
    }

    void writeCollection(const MetaObjects::Collection& collection) {
        const Limits::NestingGuard level(m_depth);
        const MetaObjects::Collection::Elements& elements = collection.elements();
        if (elements.size() > 0xFFFF)
            throwStdRuntimeError("A collection of more than 65535 elements does not fit a FastMetaStream");

        output().write(static_cast<std::uint16_t>(elements.size()));
        for (std::size_t index = 0; index < elements.size(); ++index) {
            if (!elements[index]) {
                // They take no room here, but no reader would accept the stream.
                m_emptyElements.spend();
                continue;
            }
            output().write('(');
            output().write(static_cast<std::uint16_t>(index));
            writeValue(elements[index]);
            close();
        }
    }

    void writeDataValue(const DataValues::DataValue& value) {
        static constexpr std::string_view StateCharacters = " =?";
        const char type = value.typeLetter();
        if (value.state() >= StateCharacters.size())
            throwStdRuntimeError("Unknown state for DataValue");

        const char head[] = {'(', 'V', type, StateCharacters[value.state()]};
        output().write(head, sizeof head);
        if (type == 'N') {
            output().write(static_cast<double>(value.asFloat80()));
        } else {
            const std::u16string_view text = value.viewAsWString(m_scratch);
            output().write(text);
        }
        close();
    }

    Ref<FastStreamOutput> m_stream;
    Marks m_marks;
    unsigned m_depth = 0;
    Limits::EmptyElementBudget m_emptyElements;
    std::u16string m_scratch;
};

} // namespace MetaStream
