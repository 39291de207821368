/*
 * Keeps a procedure's arguments in order and finds them by name or position. describeArguments
 * rebuilds the list from the catalogue, serializeArgument turns an attached object into the
 * argument's text, and invoke hands the procedure to a new Invocation, so that no retry state of
 * one run reaches the next. Values live in the arguments themselves and so outlast a call.
 */
#include "storedprocs/StoredProcImpl.h"

#include "host/Ansi.h"
#include "host/Unicode.h"
#include "platform/StringUtilities.h"
#include "serialization/OutputStream.h"
#include "storedprocs/Invocation.h"

#include <sstream>

namespace StoredProcs {

std::u16string upperCaseName(std::u16string_view name) {
    return Host::foldCase(upToNul(name));
}

int StoredProcImpl::invoke() {
    return Invocation(*this).run();
}

bool StoredProcImpl::resetArguments() {
    for (const Ref<ProcArgImpl>& arg : m_argVec)
        arg->reset();
    return true;
}

std::uint8_t StoredProcImpl::argumentType(Name name) const {
    // getType gives the presented code, so a driver's -1 for long text answers 2. NUMERIC and REAL
    // end up as 0.
    switch (const short type = describedArgument(name).getType()) {
    case SQL_CLOB: return 2;
    case SQL_SMALLINT: return 3;
    case SQL_INTEGER: return 4;
    case SQL_BIGINT: return 5;
    case SQL_DECIMAL:
    case SQL_DOUBLE: return 6;
    case SQL_BLOB: return 22;
    default: return isTextType(type) ? 1 : 0;
    }
}

bool StoredProcImpl::setArgCount(unsigned count) {
    m_argCount = count;
    return true;
}

bool StoredProcImpl::setArgsLoaded(bool loaded) {
    m_argsLoaded = loaded;
    return true;
}

void StoredProcImpl::describeArguments(const std::vector<ArgumentDescription>& descriptions) {
    std::vector<Ref<ProcArgImpl>> earlier = std::exchange(m_argVec, {});
    for (const ArgumentDescription& description : descriptions) {
        // An argument whose description is unchanged keeps its object and value; one whose length
        // went from 20 to 30 starts empty. The test of arg passes over those already moved out, so
        // two equal descriptions get an argument each.
        const auto same = std::find_if(earlier.begin(), earlier.end(), [&](const Ref<ProcArgImpl>& arg) {
            return arg && arg->description() == description;
        });
        m_argVec.push_back(same != earlier.end() ? std::move(*same) : makeRef<ProcArgImpl>(description));
    }
    setArgCount(static_cast<unsigned>(m_argVec.size()));
    setArgsLoaded(true);
}

bool StoredProcImpl::addArgument(Ref<ProcArgImpl> arg, unsigned position) {
    // A position past the end appends: with 3 arguments, 7 makes the new one the fourth.
    m_argVec.insert(position < m_argVec.size() ? m_argVec.begin() + position : m_argVec.end(), std::move(arg));
    return true;
}

bool StoredProcImpl::removeArgument(unsigned position) {
    checkPosition(position);
    m_argVec.erase(m_argVec.begin() + position);
    return true;
}

Ref<ProcArgImpl> StoredProcImpl::argumentAt(unsigned position) const {
    checkPosition(position);
    return m_argVec[position];
}

void StoredProcImpl::checkPosition(unsigned position) const {
    // Compared with < because size() - 1 would wrap around for an empty list.
    PRECONDITION_AS("position <= m_argVec.size() -1", position < m_argVec.size());
}

Ref<ProcArgImpl> StoredProcImpl::findArgument(Name name) const {
    // The whole list is searched for the exact name first, so with both abc and ABC present, abc
    // finds its own.
    for (const std::u16string& form : {name, upperCaseName(name)})
        for (const Ref<ProcArgImpl>& arg : m_argVec)
            if (arg->getName() == form)
                return arg;
    return {};
}

ProcArgImpl& StoredProcImpl::argument(Name name) const {
    const Ref<ProcArgImpl> arg = findArgument(name);
    if (!arg)
        throwLogicError("Stored Procedure:" + Host::narrowAnsiOrMark(m_name) + ", argument '" +
                        Host::narrowAnsiOrMark(name) + "' not found");
    // The reference outlives the local Ref because m_argVec holds the argument too, but only until
    // it is removed or described anew.
    return *arg;
}

const ProcArgImpl& StoredProcImpl::describedArgument(Name name) const {
    const Ref<ProcArgImpl> arg = findArgument(name);
    if (!arg)
        throwLogicError(Host::narrowAnsiOrMark(name) + " is not a valid argument name for " +
                        Host::narrowAnsiOrMark(m_name));
    return *arg;
}

bool StoredProcImpl::serializeArgument(ProcArgImpl& arg) const {
    const Ref<std::ostringstream> stream = makeRef<std::ostringstream>();
    OutputStream::create(stream, 1)->write(arg.getSerializable());
    // Only the text before a NUL reaches the database, so only that has to fit.
    const std::string text(upToNul(stream->view()));
    // Checked before setValue, whose own check would empty the old value and give a message
    // without the procedure's name.
    if (!arg.fits(text))
        throwRuntimeError("Stored Procedure:" + Host::narrowAnsiOrMark(m_name) + ". Serializable object, length " +
                          std::to_string(text.size()) + ", is too large for the " +
                          Host::narrowAnsiOrMark(arg.getName()) + " argument, length " +
                          std::to_string(arg.getLength()));
    return arg.setValue(text);
}

} // namespace StoredProcs
