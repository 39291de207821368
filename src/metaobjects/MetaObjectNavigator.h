#pragma once

#include "metaobjects/Value.h"

#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>

namespace MetaObjects {

// Reads and changes trees by path. A path's components are separated by dots, and each is an attribute name, an
// index such as "[3]", or a pair member, "(1)" or "(2)". The empty path is the node itself.
class MetaObjectNavigator {
public:
    // The path does not fit the tree.
    class MetaObjectNavigatorException : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    virtual ~MetaObjectNavigator() = default;

    // There is only one kind.
    static Ref<MetaObjectNavigator> create(const std::u16string& kind);

    // The node itself, not a clone. Empty only where "(2)" meets a node that is no pair.
    virtual Ref<Value> retrieveValue(std::u16string_view path, const Ref<Value>& root) = 0;

    // retrieveValue for callers to whom absence is no error: null wherever that throws or gives nothing.
    static Value* findValue(std::u16string_view path, const Ref<Value>& root);

    // A new tree that holds the value at the path.
    virtual Ref<Value> createValue(std::u16string_view path, const Ref<Value>& value) = 0;

    // Builds what is missing of the path. An empty value removes an attribute or a last element. A failure leaves
    // the tree as it was; the result is always true.
    virtual bool storeValue(std::u16string_view path, const Ref<Value>& root, const Ref<Value>& value) = 0;

    // Whether clones are put into trees, as at first, or the given nodes. Returns the previous setting.
    virtual bool setCloneValues(bool clone) = 0;

    // Prints the tree as indented text; the result is always true. Fails where sharing makes it write past the
    // bound on sharing (Limits::RepeatedOutputFloor), and leaves what it wrote up to there in `out`.
    virtual bool dump(std::wostream& out, Ref<Value> value) = 0;

    // Stores every scalar of the source at the same path in the target. A prefix starts with a dot: ".Copy". Fails
    // where sharing makes it copy past the bound on sharing (Limits::RepeatedOutputFloor), and leaves the target
    // with the scalars stored up to there.
    virtual void copyLeaves(const Ref<Value>& source, const Ref<Value>& target) = 0;
    virtual void copyLeaves(const std::u16string& prefix, const Ref<Value>& source, const Ref<Value>& target) = 0;
};

} // namespace MetaObjects
