#pragma once

#include "metaobjects/Value.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace ObjectStreams {

// The node of a meta object stream that takes or gives the next field, and those it comes back to as arrays close.
class NodeCursor {
public:
    // Empty outside every object.
    const Ref<MetaObjects::Value>& current() const { return m_current; }
    void setCurrent(Ref<MetaObjects::Value> node) { m_current = std::move(node); }

    // The elements of an array, until leave.
    void enter(Ref<MetaObjects::Value> node) { m_stack.push_back(std::exchange(m_current, std::move(node))); }
    void leave() {
        ASSERTION_AS("m_stack.size()>0", !m_stack.empty());
        m_current = std::move(m_stack.back());
        m_stack.pop_back();
    }

    // The fields of an object, for as long as it lives. What was current comes back even when reading or writing
    // them throws, and arrays left open inside the object are closed with it.
    class Scope {
    public:
        Scope(NodeCursor& cursor, Ref<MetaObjects::Value> node)
            : m_cursor(cursor), m_saved(std::exchange(cursor.m_current, std::move(node))),
              m_depth(cursor.m_stack.size()) {}
        Scope(const Scope&) = delete;
        ~Scope() {
            m_cursor.m_current = std::move(m_saved);
            m_cursor.m_stack.resize(std::min(m_cursor.m_stack.size(), m_depth));
        }

    private:
        NodeCursor& m_cursor;
        Ref<MetaObjects::Value> m_saved;
        std::size_t m_depth;
    };

private:
    Ref<MetaObjects::Value> m_current;
    std::vector<Ref<MetaObjects::Value>> m_stack;
};

} // namespace ObjectStreams
