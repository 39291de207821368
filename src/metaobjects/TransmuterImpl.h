#pragma once

#include "metaobjects/IndexTable.h"
#include "metaobjects/MetaObjectNavigatorImpl.h"
#include "metaobjects/Transmuter.h"

#include <map>

namespace MetaObjects {

class TransmuterImpl : public Transmuter {
public:
    // So that TransmuterImpl::Mapping names the record of one mapping line, which the kinds of transmuter apply.
    using Mapping = MetaObjects::Mapping;

    unsigned load(const std::u16string& fileName) override;
    std::vector<std::u16string> getGroupNames() const override;

    Ref<Value> transmute(const Ref<Value>& source, const Ref<Value>& target) override;
    Ref<Value> transmute(const Ref<Value>& source) override;
    Ref<Value> transmute(const std::u16string& group, const Ref<Value>& source, const Ref<Value>& target) override;
    Ref<Value> transmute(const std::u16string& group, const Ref<Value>& source) override;
    Ref<Value> transmute(unsigned short group, const Ref<Value>& source, const Ref<Value>& target) override;
    Ref<Value> transmute(unsigned short group, const Ref<Value>& source) override;
    Ref<Value> transmute(const std::u16string& targetPath, const std::u16string& sourcePath,
                         const Ref<Value>& source, const Ref<Value>& target) override;
    Ref<Value> transmute(const std::u16string& targetPath, const std::u16string& sourcePath,
                         const Ref<Value>& source) override;

protected:
    virtual void apply(const Mapping& mapping, const Ref<Value>& source);

    // Stores the value of the current combination; false when the source has none.
    bool applyOnce(const Mapping& mapping, const IndexTable& indices, const Ref<Value>& source);

    Ref<Value> m_target;
    MetaObjectNavigatorImpl m_navigator;

private:
    std::vector<Mapping> m_mappings;
    std::map<std::u16string, std::vector<std::size_t>> m_groupIndex; // The positions of each group's mappings.
};

} // namespace MetaObjects
