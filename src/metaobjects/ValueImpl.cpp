/*
 * Frees nested nodes with bounded recursion. The outermost releaseChild on a thread sets up a
 * Release, which the calls nested in it find through currentRelease; nodes met at the depth limit
 * are queued, and the outermost call drains them.
 */
#include "metaobjects/ValueImpl.h"

#include <vector>

namespace MetaObjects {
namespace {

// Below this depth children are put aside, to be released when the stack has unwound.
constexpr unsigned MaxReleaseDepth = 100;

struct Release {
    unsigned depth = 0;
    std::vector<Ref<Value>> postponed;
};

constinit thread_local Release* currentRelease = nullptr;

void releaseWithin(Release& release, Ref<Value> node) {
    if (release.depth == MaxReleaseDepth) {
        release.postponed.push_back(std::move(node));
        return;
    }
    ++release.depth;
    // Dropping the last handle runs the node's destructor, which may come back through
    // releaseChild.
    node = Ref<Value>();
    --release.depth;
}

} // namespace

void releaseChild(Ref<Value>& child) noexcept {
    if (currentRelease) {
        releaseWithin(*currentRelease, std::move(child));
        return;
    }
    Release release;
    currentRelease = &release;
    releaseWithin(release, std::move(child));
    while (!release.postponed.empty()) {
        // Taken off the list first, since releasing it may append more nodes.
        Ref<Value> next = std::move(release.postponed.back());
        release.postponed.pop_back();
        releaseWithin(release, std::move(next));
    }
    currentRelease = nullptr;
}

} // namespace MetaObjects
