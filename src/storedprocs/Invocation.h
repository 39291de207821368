#pragma once

#include "storedprocs/StoredProcImpl.h"

#include <exception>

namespace StoredProcs {

// One `invoke`, with its repeats.
class StoredProcImpl::Invocation {
public:
    explicit Invocation(StoredProcImpl& procedure);

    int run();

private:
    // One attempt. Every failure throws.
    int execute(bool firstTry);
    // Before each attempt, since the descriptions may have been read again.
    void checkArguments();
    void restoreCallersValues();

    void prepareAndBind(Host::Odbc::Statement& statement);
    int readOutputs();

    std::string callStatement() const;
    ProcArgImpl& argumentAt(unsigned position) const { return *m_procedure.m_argVec.at(position); }
    std::string name() const;

    StoredProcImpl& m_procedure;

    // The values of the input-and-output arguments as the caller gave them.
    std::vector<std::pair<Ref<ProcArgImpl>, ProcArgImpl::Value>> m_callersValues;

    // The database has carried the call out, or its arguments rule it out: whatever goes wrong now would go wrong
    // again.
    bool m_isFinal = false;
    // The last attempt failed in the execution itself, which a first try may repeat twice.
    bool m_failedInExecution = false;
    // What the last attempt met.
    std::exception_ptr m_failure;
};

} // namespace StoredProcs
