#include "Harness.h"

#include "host/RegistryFile.h"
#include "host/Unicode.h"

using namespace Host;

namespace {

bool same(const RegistryKey& a, const RegistryKey& b) {
    const auto sameValue = [](const auto& x, const auto& y) {
        return x.second.name == y.second.name && x.second.data.type == y.second.data.type &&
               x.second.data.bytes == y.second.data.bytes;
    };
    const auto sameKey = [](const auto& x, const auto& y) { return same(x.second, y.second); };
    return a.name == b.name && a.comments == b.comments &&
           std::equal(a.values.begin(), a.values.end(), b.values.begin(), b.values.end(), sameValue) &&
           std::equal(a.subKeys.begin(), a.subKeys.end(), b.subKeys.begin(), b.subKeys.end(), sameKey);
}

void requireRewriteKeeps(const RegistryKey& root) {
    RegistryKey again;
    require(parseRegistryFile(formatRegistryFile(root), again) == 0 && same(root, again));
}

} // namespace

// The input is tried as a file, and as the names and the text of a setting.
void fuzz(std::string_view input) {
    if (RegistryKey parsed; parseRegistryFile(input, parsed) == 0)
        requireRewriteKeeps(parsed);

    const std::u16string text = unitsOf(input);
    RegistryKey root;
    if (RegistryKey* key = root.create(u"HKEY_LOCAL_MACHINE\\" + text))
        key->set(text, RegistryData::text(text));
    requireRewriteKeeps(root);
}
