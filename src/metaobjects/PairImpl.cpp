/*
 * Implements a pair node that holds two child handles, either of which may be empty. A clone is a
 * new pair over the same two children, so a change inside a child shows through both pairs.
 */
#include "metaobjects/Pair.h"

#include "metaobjects/ValueImpl.h"

namespace MetaObjects {

class PairImpl final : public Pair, public ValueImpl {
public:
    PairImpl(Ref<Value> first, Ref<Value> second) : m_first(std::move(first)), m_second(std::move(second)) {}

    ~PairImpl() override {
        releaseChild(m_first);
        releaseChild(m_second);
    }

    // Shallow, unlike the other containers. Callers may rely on the sharing.
    Ref<Value> clone() const override { return create(m_first, m_second); }
    Pair* asPair() override { return this; }

    // Replaces the handle in this pair alone: a clone made earlier keeps the old child.
    void setFirst(Ref<Value> value) override { m_first = std::move(value); }
    void setSecond(Ref<Value> value) override { m_second = std::move(value); }
    const Ref<Value>& first() const override { return m_first; }
    const Ref<Value>& second() const override { return m_second; }

private:
    Ref<Value> m_first;
    Ref<Value> m_second;
};

Ref<Value> Pair::create(Ref<Value> first, Ref<Value> second) {
    return makeRef<PairImpl>(std::move(first), std::move(second));
}

} // namespace MetaObjects
