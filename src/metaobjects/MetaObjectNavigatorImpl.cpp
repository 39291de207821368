/*
 * Reads, builds, changes, prints and copies value trees by dotted paths. Retrieval follows handles
 * from the root and stops at the first place that is missing or empty. Storing reads each
 * component strictly, walks down as far as the tree goes, builds the rest of the path apart from
 * it and attaches that with a single put. Printing and leaf copying both walk with forEachChild,
 * which reports its visits to a SharingBudget, and both track their nesting in m_depth.
 */
#include "metaobjects/MetaObjectNavigatorImpl.h"

#include "host/Unicode.h"
#include "metaobjects/Collection.h"
#include "metaobjects/Pair.h"
#include "metaobjects/Scalar.h"
#include "metaobjects/Structure.h"
#include "metaobjects/ValueImpl.h"
#include "platform/Encodings.h"
#include "platform/Numbers.h"
#include "platform/StringUtilities.h"
#include "platform/include/Limits.h"

#include <ostream>

namespace MetaObjects {
namespace {

[[noreturn]] void fail(const std::string& text, SourceLine where = SourceLine()) {
    throwTyped<MetaObjectNavigator::MetaObjectNavigatorException>("MetaObjectNavigatorException", text, where);
}

// Passes its own `where` on, so that the error carries the argument from its caller and not one
// made in here.
[[noreturn]] void failToStore(const std::string& text, SourceLine where = SourceLine()) {
    fail("MetaObjectNavigator::storeValue: " + text, where);
}

// One step of a retrieval: where it leads, and what to report if that place is missing or empty.
struct Lookup {
    // Points at the handle inside its parent, not at a copy, so it must not be used after the
    // parent has changed.
    const Ref<Value>* place;
    const char* failure;

    // False for a place that does not exist as well as for one that holds an empty handle.
    bool found() const { return place && *place; }
};

// Retrieval is more lenient than storing: it looks only at the first characters of a component.
Lookup lookUpChild(std::u16string_view head, const Value& node) {
    if (head.starts_with(u'[')) {
        const std::uint32_t index = scanInteger(head.substr(1)).wrapped();
        const Collection* collection = node.asCollection();
        return {collection && index < collection->size() ? &collection->elements()[index] : nullptr, "MOXC"};
    }
    if (head.starts_with(u'(')) {
        const Pair* pair = node.asPair();
        // Whatever else begins with a parenthesis means the second member, so "(x)" reads the same
        // place as "(2)".
        if (head.starts_with(u"(1"))
            return {pair ? &pair->first() : nullptr, "MOXP1"};
        // For a node that is no pair the failure stays null, which makes retrieveValue return an
        // empty handle instead of throwing.
        return pair ? Lookup{&pair->second(), "MOX2 is null"} : Lookup{nullptr, nullptr};
    }
    const Structure* structure = node.asStructure();
    const Attribute* attribute = structure ? structure->find(head) : nullptr;
    return {attribute ? &attribute->value() : nullptr, "MOXS"};
}

Lookup retrievePath(std::u16string_view path, const Ref<Value>& root) {
    // The root counts as found at first, so an empty path yields the root's own handle. The text
    // is empty rather than null, so an empty root is still reported as an error.
    Lookup step{&root, ""};
    while (step.found() && !path.empty())
        step = lookUpChild(takeUntil(path, u'.'), **step.place);
    return step;
}

// A component of a path that is stored or created.
class Component {
public:
    explicit Component(std::u16string_view head)
        : m_head(head), m_kind(head == u"(1)"           ? First
                               : head == u"(2)"         ? Second
                               : head.starts_with(u'[') ? Index
                                                        : Name) {
        if (m_kind != Index)
            return;
        constexpr std::uint32_t Unreadable = 2147483647;
        // An unreadable index turns into 2147483647, so that number itself is refused too. The
        // largest 32-bit number is refused because m_index + 1 in remove would wrap to 0.
        m_index = scanInteger(head.substr(1)).as<std::uint32_t>().value_or(Unreadable);
        if (m_index == Unreadable || m_index == std::numeric_limits<std::uint32_t>::max())
            failOnIndex();
    }

    // The component decides what has to hold it: "[2]" needs a collection, "(1)" a pair and a name
    // a structure.
    Ref<Value> newParent() const {
        return m_kind == Name    ? Structure::create()
               : m_kind == Index ? Collection::create("vector")
                                 : Pair::create({}, {});
    }

    // Null when the parent has no such child. Fails when it is of the wrong kind. The child is found as the
    // component was read here, never by retrieval's first characters: to those, a name such as "(x)" is a pair
    // member, and the store would replace the whole attribute.
    Value* childIn(const Value& parent) const {
        if (m_kind == Name ? !parent.asStructure() : m_kind == Index ? !parent.asCollection() : !parent.asPair()) {
            constexpr const char* Expected[] = {"Structure", "Collection", "PAIR(1)", "PAIR(2)"};
            failToStore(std::string("path, node mismatch : expected ") + Expected[m_kind]);
        }
        if (m_kind == Name) {
            const Attribute* attribute = parent.asStructure()->find(m_head);
            // An attribute with an empty value gives null just like an absent one. put tells them
            // apart: it fills the first and adds the second.
            return attribute ? attribute->value().data() : nullptr;
        }
        if (m_kind == Index) {
            const Collection& collection = *parent.asCollection();
            return m_index < collection.size() ? collection.elements()[m_index].data() : nullptr;
        }
        return (m_kind == First ? parent.asPair()->first() : parent.asPair()->second()).data();
    }

    // Counts the empty elements that putting a child into the parent would leave before it.
    void countGap(const Value& parent, Limits::EmptyElementBudget& emptyElements) const {
        // Putting [5] into a collection of 2 spends three elements, those at 2, 3 and 4. The
        // minimum keeps the unsigned difference at 0 for an index that exists already.
        if (m_kind == Index && !emptyElements.trySpend(m_index - std::min(m_index, parent.asCollection()->size())))
            failOnIndex();
    }

    // Relies on a parent of the right kind, which newParent has made or childIn has checked; there
    // is no test here.
    void put(Value& parent, Ref<Value> child) const {
        if (m_kind == First)
            parent.asPair()->setFirst(std::move(child));
        else if (m_kind == Second)
            parent.asPair()->setSecond(std::move(child));
        else if (m_kind == Index)
            parent.asCollection()->set(m_index, std::move(child));
        else if (Attribute* attribute = parent.asStructure()->find(m_head))
            attribute->setValue(std::move(child));
        else
            parent.asStructure()->addAttribute(std::u16string(m_head), std::move(child));
    }

    void remove(Value& parent) const {
        if (m_kind == Name) {
            parent.asStructure()->removeAttribute(m_head);
            return;
        }
        // A pair's member, and an element before the last, can only be replaced.
        Collection* collection = parent.asCollection();
        // Of three elements, [2] removes the last, [5] changes nothing and [1] is refused. The
        // kind is tested first because a pair has no collection to ask for its size.
        PARAMETER_TEST_AS("value", m_kind == Index && m_index + 1 >= collection->size());
        collection->resize(std::min(m_index, collection->size()));
    }

private:
    // childIn uses the kind as an index into its list of expected nodes, so the order of the two
    // must agree.
    enum Kind { Name, Index, First, Second };

    [[noreturn]] static void failOnIndex() { failToStore("bad index for Collection"); }

    // A view into the caller's path, whose text must outlive the component.
    std::u16string_view m_head;
    Kind m_kind;
    std::uint32_t m_index = 0;
};

// build recurses once per component, so this bound also limits its recursion. It works on its own
// copy of the view and leaves the caller's path whole.
void checkLength(std::u16string_view path) {
    for (unsigned components = 0; !path.empty(); takeUntil(path, u'.'))
        if (++components > Limits::MaxNesting)
            failToStore("path has more than " + std::to_string(Limits::MaxNesting) + " components");
}

// The caller's handle to the root cannot be exchanged, so an empty path changes the content of the
// scalar that is already there.
void assignScalar(Value& root, const Ref<Value>& value) {
    if (!root.asScalar())
        failToStore("path, node mismatch : expected Scalar");
    PARAMETER_TEST(value);
    if (!value->asScalar())
        failToStore("Value to Store is not a Scalar");
    root.asScalar()->setValue(value->asScalar()->getValue());
}

// Visits the children of a container with the component that leads to each, as steps of one walk. The visitor gets
// handles of its own, and so may change the container.
template <class Visitor>
void forEachChild(const Value& node, SharingBudget& budget, Visitor visit) {
    const auto enter = [&](const std::u16string& component, const Ref<Value>& child) {
        // Counted by the handle that the container holds, before a copy adds to its family.
        const SharingBudget::Visit visiting(budget, child);
        // The conditional yields a new handle; passing `child` by itself would hand on a reference
        // into the container, which the visitor may change.
        visit(component, child ? child : Ref<Value>());
    };
    if (const Structure* structure = node.asStructure()) {
        for (const Ref<Attribute>& attribute : structure->attributes())
            enter(attribute->name(), attribute->value());
    } else if (const Collection* collection = node.asCollection()) {
        // The size is read again in each round, because the visitor may have changed the
        // collection.
        for (unsigned i = 0; i < collection->size(); ++i)
            enter(widenLatin1('[' + std::to_string(i) + ']'), collection->elements()[i]);
    } else if (const Pair* pair = node.asPair()) {
        enter(u"(1)", pair->first());
        enter(u"(2)", pair->second());
    }
}

// A line that stands for no node, as those of an empty place, earns nothing; nor does any indentation.
void writeLine(std::wostream& out, unsigned depth, std::u16string_view text, SharingBudget& budget, bool earns) {
    std::wstring line(2 * std::size_t{depth}, L' ');
    while (!text.empty())
        line += static_cast<wchar_t>(Host::takeCodePoint(text));
    line += L'\n';
    // Counted before the output, so that a line that exceeds the bound is not written.
    budget.produce(sizeof(wchar_t) * line.size());
    // At depth 3 a text of 4 characters makes a line of 6 + 4 + 1 = 11. The 6 blanks are unearned,
    // or all 11 characters if the line stands for no node.
    budget.unearned(sizeof(wchar_t) * (earns ? 2 * std::size_t{depth} : line.size()));
    out << line;
}

std::u16string describe(const DataValues::DataValue& value) {
    switch (value.state()) {
    case DataValues::DataValue::NoValue: return u"<no value>";
    case DataValues::DataValue::ValueUnknown: return u"<value unknown>";
    default: return value.asWString();
    }
}

} // namespace

Ref<MetaObjectNavigator> MetaObjectNavigator::create(const std::u16string&) {
    return makeRef<MetaObjectNavigatorImpl>();
}

Value* MetaObjectNavigator::findValue(std::u16string_view path, const Ref<Value>& root) {
    const Ref<Value>* found = MetaObjectNavigatorImpl::findHandle(path, root);
    return found ? found->data() : nullptr;
}

// The result can point to an empty handle, so callers have to test both the pointer and what it
// points to.
const Ref<Value>* MetaObjectNavigatorImpl::findHandle(std::u16string_view path, const Ref<Value>& root) {
    return retrievePath(path, root).place;
}

Ref<Value> MetaObjectNavigatorImpl::retrieveValue(std::u16string_view path, const Ref<Value>& root) {
    const Lookup result = retrievePath(path, root);
    if (result.found())
        return *result.place;
    if (result.failure)
        fail(result.failure + ("\r\npath: " + narrowLatin1(path)));
    return {};
}

Ref<Value> MetaObjectNavigatorImpl::createValue(std::u16string_view path, const Ref<Value>& value) {
    checkLength(path);
    // One budget serves the whole path, so gaps add up: "[9].[9]" spends 18 elements.
    Limits::EmptyElementBudget emptyElements;
    return build(path, value, emptyElements);
}

// Works from the front of the path inwards: "a.[1]" gives a structure whose attribute a is a
// collection of two, an empty element and then the value.
Ref<Value> MetaObjectNavigatorImpl::build(std::u16string_view path, const Ref<Value>& value,
                                          Limits::EmptyElementBudget& emptyElements) const {
    if (path.empty())
        return m_cloneValues ? cloneOrEmpty(value) : value;
    const Component head(takeUntil(path, u'.'));
    Ref<Value> parent = head.newParent();
    // Has to come before put, which makes the collection grow to the index at once.
    head.countGap(*parent, emptyElements);
    head.put(*parent, build(path, value, emptyElements));
    return parent;
}

bool MetaObjectNavigatorImpl::storeValue(std::u16string_view path, const Ref<Value>& root,
                                         const Ref<Value>& value) {
    Limits::EmptyElementBudget emptyElements;
    return storeValue(path, root, value, emptyElements);
}

bool MetaObjectNavigatorImpl::storeValue(std::u16string_view path, const Ref<Value>& root, const Ref<Value>& value,
                                         Limits::EmptyElementBudget& emptyElements) {
    if (path.empty()) {
        assignScalar(*root, value);
        return true;
    }
    checkLength(path);

    // The tree changes in one place only, after everything that can fail.
    for (Value* parent = &*root;;) {
        const Component head(takeUntil(path, u'.'));
        // The last component is not entered even if its child exists, since that child is to be
        // replaced. For "a.b.c" with a present and b absent, the walk enters a, stops at b, and
        // builds a structure with c to put there.
        if (Value* child = head.childIn(*parent); child && !path.empty()) {
            parent = child;
            continue;
        }
        if (value) {
            head.countGap(*parent, emptyElements);
            // build has finished before put is entered, so a failure in it has not touched the
            // tree.
            head.put(*parent, build(path, value, emptyElements));
        } else if (path.empty()) {
            // If components are left over, a node on the way is absent, and there is nothing to
            // remove.
            head.remove(*parent);
        }
        return true;
    }
}

// Reads components as storing does, so a node of the wrong kind throws here where findValue gives
// null. Null means that the place is absent or empty.
Value* MetaObjectNavigatorImpl::findStored(std::u16string_view path, const Ref<Value>& root) {
    Value* node = root.data();
    while (node && !path.empty())
        node = Component(takeUntil(path, u'.')).childIn(*node);
    return node;
}

bool MetaObjectNavigatorImpl::dump(std::wostream& out, Ref<Value> value) {
    SharingBudget budget;
    dump(out, value, budget);
    return true;
}

void MetaObjectNavigatorImpl::dump(std::wostream& out, const Ref<Value>& value, SharingBudget& budget) {
    if (!value) {
        writeLine(out, m_depth, u"<null>", budget, false);
    } else if (const Scalar* scalar = value->asScalar()) {
        writeLine(out, m_depth, describe(scalar->value()), budget, true);
    } else {
        const Limits::NestingGuard level(m_depth);
        forEachChild(*value, budget, [&](const std::u16string& component, const Ref<Value>& child) {
            // The guard has already raised the depth, so the component goes at the container's own
            // level and its child one level further in. A structure with the scalar x at a prints
            // "a" and then "  x"; an empty container adds no line.
            writeLine(out, m_depth - 1, component, budget, bool(child));
            dump(out, child, budget);
        });
    }
}

void MetaObjectNavigatorImpl::copyLeaves(const Ref<Value>& source, const Ref<Value>& target) {
    copyLeaves({}, source, target);
}

void MetaObjectNavigatorImpl::copyLeaves(const std::u16string& prefix, const Ref<Value>& source,
                                         const Ref<Value>& target) {
    SharingBudget budget;
    std::u16string path = prefix;
    copyLeaves(path, source, target, budget);
}

// The path grows and shrinks in one string, so that a deep tree costs each component once.
void MetaObjectNavigatorImpl::copyLeaves(std::u16string& path, const Ref<Value>& source, const Ref<Value>& target,
                                         SharingBudget& budget) {
    // Empty places are skipped, and containers are not stored themselves: the target gets them
    // only on the way to a scalar.
    if (!source)
        return;
    if (const Scalar* scalar = source->asScalar()) {
        // Storing goes along the whole path, and makes a node with the text.
        std::u16string scratch;
        budget.produce(SharingBudget::NodeBytes +
                       SharingBudget::CharacterBytes *
                           (path.size() + scalar->value().viewAsWString(scratch).size()));
        budget.unearned(SharingBudget::CharacterBytes * path.size());
        // Leaves out the leading dot, so ".Copy.a" is stored at "Copy.a". The path is empty when
        // the source itself is a scalar and there is no prefix; the target must then be a scalar
        // too.
        storeValue(std::u16string_view(path).substr(path.empty() ? 0 : 1), target, source);
        return;
    }
    const Limits::NestingGuard level(m_depth);
    forEachChild(*source, budget, [&](const std::u16string& component, const Ref<Value>& child) {
        // Marks where to cut the path after the child, so that ".a.b" becomes ".a" again before
        // the next sibling.
        const std::size_t length = path.size();
        path += u'.';
        path += component;
        budget.produce(SharingBudget::CharacterBytes * (component.size() + 1));
        // Nothing is stored for an empty child, so the text of its component is unearned.
        if (!child)
            budget.unearned(SharingBudget::CharacterBytes * (component.size() + 1));
        copyLeaves(path, child, target, budget);
        path.resize(length);
    });
}

} // namespace MetaObjects
