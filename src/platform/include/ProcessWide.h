#pragma once

#include "platform/include/Ref.h"

#include <utility>

// The list of the process-wide objects that exist.
class ProcessWideObjects {
public:
    // Destroys them all, the youngest first. This happens at unload, after the program's own static objects have
    // gone. Tests call it to get what a new process would see.
    static void releaseAll();

protected:
    void enlist();
    virtual void release() = 0;

private:
    ProcessWideObjects* m_older = nullptr;
};

// A static slot for an object that is made on first use. The slot itself needs neither construction nor
// destruction, so it can be asked at any moment in the life of the process: an object that has gone is simply made
// again.
template <class T>
class ProcessWide final : private ProcessWideObjects {
public:
    // When `make` throws, the slot stays empty and the next call tries again.
    template <class Make>
    T& get(Make make) {
        if (!m_object) {
            m_object = new T(make());
            enlist();
        }
        return *m_object;
    }

    T& get() {
        return get([] { return T(); });
    }

private:
    void release() override { delete std::exchange(m_object, nullptr); }

    T* m_object = nullptr;
};

// The one Impl of the process.
template <class Impl>
const Ref<Impl>& sharedInstance() {
    static constinit ProcessWide<Ref<Impl>> instance;
    return instance.get([] { return makeRef<Impl>(); });
}
