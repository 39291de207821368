#pragma once

#include "storedprocs/StoredProcImpl.h"

namespace StoredProcs {

// One `invoke`, with its repeats.
class StoredProcImpl::Invocation {
public:
    explicit Invocation(StoredProcImpl& procedure);

    int run();

private:
    // Nothing when a first try fails in the execution itself. Any other failure throws.
    std::optional<int> execute(bool firstTry);
    // Before each attempt, since the descriptions may have been read again.
    void checkArguments();
    void restoreCallersValues();

    void prepareAndBind(Host::Odbc::Statement& statement);
    int readOutputs();

    std::u16string callStatement() const;
    ProcArgImpl& argumentAt(unsigned position) const { return *m_procedure.m_argVec.at(position); }
    std::string name() const;

    StoredProcImpl& m_procedure;

    // The values of the input-and-output arguments as the caller gave them.
    std::vector<std::pair<Ref<ProcArgImpl>, ProcArgImpl::Value>> m_callersValues;

    // The database has carried the call out, or its arguments rule it out: whatever goes wrong now would go wrong
    // again.
    bool m_isFinal = false;
};

} // namespace StoredProcs
