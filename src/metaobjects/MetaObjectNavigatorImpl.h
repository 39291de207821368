#pragma once

#include "metaobjects/MetaObjectNavigator.h"
#include "metaobjects/SharingBudget.h"
#include "platform/include/Limits.h"

#include <utility>

namespace MetaObjects {

class MetaObjectNavigatorImpl final : public MetaObjectNavigator {
public:
    Ref<Value> retrieveValue(std::u16string_view path, const Ref<Value>& root) override;
    Ref<Value> createValue(std::u16string_view path, const Ref<Value>& value) override;
    bool storeValue(std::u16string_view path, const Ref<Value>& root, const Ref<Value>& value) override;
    // As storeValue, counting the empty elements that it makes in a budget that the caller keeps over many stores.
    bool storeValue(std::u16string_view path, const Ref<Value>& root, const Ref<Value>& value,
                    Limits::EmptyElementBudget& emptyElements);
    bool setCloneValues(bool clone) override { return std::exchange(m_cloneValues, clone); }
    bool dump(std::wostream& out, Ref<Value> value) override;
    void copyLeaves(const Ref<Value>& source, const Ref<Value>& target) override;
    void copyLeaves(const std::u16string& prefix, const Ref<Value>& source, const Ref<Value>& target) override;

    // The handle by which retrieval reaches the node at the path, which may be empty; null where it reaches none.
    static const Ref<Value>* findHandle(std::u16string_view path, const Ref<Value>& root);

    // The node that storing at the path reaches, found as storing finds it; null where the tree has none yet. Fails
    // where storing would.
    static Value* findStored(std::u16string_view path, const Ref<Value>& root);

private:
    // `emptyElements` counts those that the whole path adds.
    Ref<Value> build(std::u16string_view path, const Ref<Value>& value,
                     Limits::EmptyElementBudget& emptyElements) const;

    // The walks below the node, which count what sharing makes them repeat.
    void dump(std::wostream& out, const Ref<Value>& value, SharingBudget& budget);
    void copyLeaves(std::u16string& path, const Ref<Value>& source, const Ref<Value>& target,
                    SharingBudget& budget);

    bool m_cloneValues = true;
    unsigned m_depth = 0; // Of the dump or the copy under way.
};

} // namespace MetaObjects
