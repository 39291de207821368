#pragma once

#include "metaobjects/Value.h"
#include "platform/include/Limits.h"

#include <stdexcept>
#include <string>

namespace MetaObjects {

// Reads XML documents of the short form, the long form or any mixture of the two.
class XMLReader {
public:
    struct XMLReaderException : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    virtual ~XMLReader() = default;

    // There is only one kind.
    static Ref<XMLReader> create(const std::u16string& kind);

    // Empty when the document element stands for no node. An error never gives part of a tree.
    virtual Ref<Value> read(const std::string& bytes) = 0;
    virtual Ref<Value> read(const std::u16string& text) = 0;

    // The same for a document that was stored in `sourceBytes` before it was expanded: they bound the nodes that it
    // may make (Limits::NodeBudget), where the others take the document's own size.
    virtual Ref<Value> read(const std::string& bytes, std::size_t sourceBytes) = 0;

    // The same, counting what it makes against budgets that it may share with other reads, whose sources `nodes`
    // must already allow.
    virtual Ref<Value> read(const std::string& bytes, Limits::NodeBudget& nodes,
                            Limits::EmptyElementBudget& emptyElements) = 0;
};

[[noreturn]] void throwXMLReaderException(const std::string& text, SourceLine where = SourceLine());

} // namespace MetaObjects
