#pragma once

#include "metaobjects/Value.h"

#include <string>
#include <vector>

namespace MetaObjects {

// Fills a target tree from a source tree and from literals, as mapping files say; docs/formats/mappings.md has
// their format.
//
// Every `transmute` returns the target. An empty target asks for a new tree, and the forms that take none go on
// with the last one. A source path that leads nowhere is passed over; what cannot be stored throws, and what was
// stored before it stays. The copies that one call stores and the paths that its wildcards
// build count as one walk against the bound on sharing (Limits::RepeatedOutputFloor): a copy of a node that the
// source holds in several places, and a combination of wildcards whose path passes again through such a node,
// count as repeated. Copying one node that the source holds once, under several mappings, counts as nothing
// repeated, since the mappings, not the source, repeat it.
class Transmuter {
public:
    virtual ~Transmuter() = default;

    // The kind "Layout" fills only the first element of each target collection, and gives the collection the length
    // of the source's. Any other kind fills them all.
    static Ref<Transmuter> create(const std::u16string& kind);

    // Adds the mappings of a file, and returns the number of groups known. A file that cannot be read adds none.
    virtual unsigned load(const std::u16string& fileName) = 0;

    virtual std::vector<std::u16string> getGroupNames() const = 0;

    // Every mapping.
    virtual Ref<Value> transmute(const Ref<Value>& source, const Ref<Value>& target) = 0;
    virtual Ref<Value> transmute(const Ref<Value>& source) = 0;

    // The mappings of one group.
    virtual Ref<Value> transmute(const std::u16string& group, const Ref<Value>& source,
                                 const Ref<Value>& target) = 0;
    virtual Ref<Value> transmute(const std::u16string& group, const Ref<Value>& source) = 0;
    virtual Ref<Value> transmute(unsigned short group, const Ref<Value>& source, const Ref<Value>& target) = 0;
    virtual Ref<Value> transmute(unsigned short group, const Ref<Value>& source) = 0;

    // One mapping, made on the spot.
    virtual Ref<Value> transmute(const std::u16string& targetPath, const std::u16string& sourcePath,
                                 const Ref<Value>& source, const Ref<Value>& target) = 0;
    virtual Ref<Value> transmute(const std::u16string& targetPath, const std::u16string& sourcePath,
                                 const Ref<Value>& source) = 0;
};

} // namespace MetaObjects
