#include "platform/include/ProcessWide.h"

namespace {

constinit ProcessWideObjects* youngest = nullptr;

struct Unloader {
    ~Unloader() { ProcessWideObjects::releaseAll(); }
};

// The highest priority open to programs, as the smallest number they may use: made before every ordinary static
// object, and so destroyed after them.
[[gnu::init_priority(101)]] const Unloader unloader;

} // namespace

void ProcessWideObjects::enlist() {
    m_older = std::exchange(youngest, this);
}

void ProcessWideObjects::releaseAll() {
    while (youngest)
        std::exchange(youngest, youngest->m_older)->release();
}
