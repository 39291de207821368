/*
 * Parses mapping lines and carries them out against a source tree. The public forms of transmute
 * set m_target when they are given one, open a CloneWalk and pass their mappings to the virtual
 * apply, which runs applyOnce for each combination of wildcards. m_target outlives the call, so a
 * later form without a target goes on filling the same tree. apply relies on its caller for the
 * open walk, and applyOnce relies on apply for an index table that stands on the current
 * combination.
 */
#include "metaobjects/TransmuterImpl.h"

#include "host/FileSystem.h"
#include "metaobjects/ValueImpl.h"
#include "platform/Encodings.h"
#include "platform/StringUtilities.h"

namespace MetaObjects {

// The file is opened by its wide name, up to a NUL: the file layer reads a narrow name as ANSI, which would turn a
// character from U+0080 to U+009F into another one.
unsigned TransmuterImpl::load(const std::u16string& fileName) {
    std::string content;
    // readFile gives a true result on failure, so the body runs only for a file that was read.
    if (!Host::readFile(Host::Path::fromWide(upToNul(fileName)), content)) {
        for (const std::string_view bytes : Host::textLines(content)) {
            const std::u16string line = widenLatin1(bytes);
            // Blank lines, and lines that begin with an asterisk, are skipped before parsing.
            if (line.empty() || line.front() == u'*')
                continue;
            m_mappings.push_back(Mapping::parse(line));
            // The index keeps positions, not pointers, because m_mappings may move its elements as
            // it grows. A second load appends, so earlier positions stay right and a group named
            // in both files gathers the mappings of both.
            m_groupIndex[m_mappings.back().group].push_back(m_mappings.size() - 1);
        }
    }
    return static_cast<unsigned>(m_groupIndex.size());
}

// The names come in the map's order, sorted by code unit, not in the order of the file.
std::vector<std::u16string> TransmuterImpl::getGroupNames() const {
    std::vector<std::u16string> names;
    for (const auto& [name, positions] : m_groupIndex)
        names.push_back(name);
    return names;
}

Ref<Value> TransmuterImpl::transmute(const Ref<Value>& source, const Ref<Value>& target) {
    m_target = target;
    return transmute(source);
}

Ref<Value> TransmuterImpl::transmute(const Ref<Value>& source) {
    // Opened before the loop, so that all mappings draw on one budget; inside each apply it would
    // start afresh per mapping. If the thread already has a walk open, this one joins it.
    const CloneWalk copies;
    for (const Mapping& mapping : m_mappings)
        apply(mapping, source);
    return m_target;
}

Ref<Value> TransmuterImpl::transmute(const std::u16string& group, const Ref<Value>& source,
                                     const Ref<Value>& target) {
    m_target = target;
    return transmute(group, source);
}

Ref<Value> TransmuterImpl::transmute(const std::u16string& group, const Ref<Value>& source) {
    const CloneWalk copies;
    // A group that is not known applies nothing and returns the target as it stands.
    if (const auto found = m_groupIndex.find(group); found != m_groupIndex.end())
        for (const std::size_t position : found->second)
            apply(m_mappings[position], source);
    return m_target;
}

Ref<Value> TransmuterImpl::transmute(unsigned short group, const Ref<Value>& source, const Ref<Value>& target) {
    m_target = target;
    return transmute(group, source);
}

Ref<Value> TransmuterImpl::transmute(unsigned short group, const Ref<Value>& source) {
    // A group number is looked up by its decimal text, so 7 finds a group named "7" but not "07".
    return transmute(widenLatin1(std::to_string(group)), source);
}

Ref<Value> TransmuterImpl::transmute(const std::u16string& targetPath, const std::u16string& sourcePath,
                                     const Ref<Value>& source, const Ref<Value>& target) {
    m_target = target;
    return transmute(targetPath, sourcePath, source);
}

Ref<Value> TransmuterImpl::transmute(const std::u16string& targetPath, const std::u16string& sourcePath,
                                     const Ref<Value>& source) {
    const CloneWalk copies;
    apply({{}, targetPath, sourcePath}, source);
    return m_target;
}

void TransmuterImpl::apply(const Mapping& mapping, const Ref<Value>& source) {
    // Checked before this mapping stores anything, but what earlier mappings of the same call
    // stored stays.
    if (IndexTable::countWildcards(mapping.targetTemplate) != IndexTable::countWildcards(mapping.sourceTemplate))
        throwLogicError("Transmuter: bracket mismatch - " + narrowLatin1(mapping.targetTemplate) +
                        "==" + narrowLatin1(mapping.sourceTemplate));
    IndexTable indices(mapping, source);
    // Dereferenced without a test: whoever calls apply must hold a CloneWalk, as the transmute
    // forms do.
    SharingBudget& budget = *CloneWalk::current();
    // The body runs before the first advance, so a mapping without wildcards is applied once.
    do {
        // Lives until the end of the loop body, so it covers the copy made by applyOnce and ends
        // before the table moves on.
        const SharingBudget::Visit repetition = budget.repeat(indices.repeats());
        applyOnce(mapping, indices, source);
    } while (indices.nextCombination());
}

bool TransmuterImpl::applyOnce(const Mapping& mapping, const IndexTable& indices, const Ref<Value>& source) {
    SharingBudget* budget = CloneWalk::current();
    std::size_t built = 0; // Characters of the paths into the source.
    // Every path made here is charged to the budget as it is built; built keeps the sum for the
    // case in which the source turns out to have no node.
    const auto path = [&](std::u16string_view text) {
        std::u16string substituted = indices.substituteWildcards(text);
        built += substituted.size();
        if (budget)
            budget->produce(SharingBudget::CharacterBytes * substituted.size());
        return substituted;
    };
    const std::u16string_view text = mapping.sourceTemplate;

    // The source's own handle, so that the copy which the navigator stores knows whether the node is shared.
    const Ref<Value>* value = nullptr;
    // Declared out here because value may point at it until the store below.
    Ref<Value> literal;
    // Without a brace the template is a source path. With a brace in front it is a literal, stored
    // unconditionally. Otherwise the literal is stored only if the path before it leads to a node,
    // and the one character before the brace is dropped: in "a.b {x}" the brace is at 4, the path
    // is "a.b", and literalValue gets "x}". Wildcards are not substituted in the literal part.
    if (const std::size_t brace = text.find(u'{'); brace == text.npos) {
        value = MetaObjectNavigatorImpl::findHandle(path(text), source);
    } else if (brace == 0 || MetaObjectNavigator::findValue(path(text.substr(0, brace - 1)), source)) {
        literal = literalValue(text.substr(brace + 1));
        value = &literal;
    }
    if (!value || !*value) {
        // A combination that leads to no node, as one of an empty place, earns nothing.
        if (budget)
            budget->unearned(SharingBudget::CharacterBytes * built);
        return false;
    }

    // Built only once there is a value, so that a skipped combination is not charged for its
    // target path.
    const std::u16string targetPath = path(mapping.targetTemplate);
    // Without a target the first stored value creates the tree, and the following combinations and
    // mappings store into that one.
    if (m_target)
        m_navigator.storeValue(targetPath, m_target, *value);
    else
        m_target = m_navigator.createValue(targetPath, *value);
    return true;
}

} // namespace MetaObjects
