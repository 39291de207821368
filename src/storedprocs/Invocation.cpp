#include "storedprocs/Invocation.h"

#include "host/Ansi.h"
#include "storedprocs/StatementUse.h"
#include "storedprocs/StoredProcLibrary.h"

namespace Odbc = Host::Odbc;

namespace StoredProcs {
namespace {

constexpr short MaxDescriptionLength = 254;

// The outputs of a procedure that returns rows come only after the last of them, and so may its failure.
Odbc::Code executeToTheEnd(Odbc::Statement& statement) {
    Odbc::Code rc = statement.execute();
    while (rc == Odbc::Success) {
        rc = statement.moreResults();
        if (rc == Odbc::NoData)
            return Odbc::Success;
    }
    return rc;
}

} // namespace

StoredProcImpl::Invocation::Invocation(StoredProcImpl& procedure) : m_procedure(procedure) {
    for (const Ref<ProcArgImpl>& arg : procedure.m_argVec)
        if (arg->getMode() == SQL_PARAM_INPUT_OUTPUT)
            m_callersValues.emplace_back(arg, arg->value());
}

// Each repeat reconnects and starts again from the caller's values. A first try that fails in the execution itself
// gets two repeats, one that fails in any other way gets one, and a call that the database has carried out gets
// none.
int StoredProcImpl::Invocation::run() {
    unsigned repeatsLeft = 1;
    for (bool firstTry = true;; firstTry = false) {
        try {
            return execute(firstTry);
        } catch (const std::exception&) {
            if (m_isFinal || repeatsLeft == 0)
                throw;
            m_failure = std::current_exception();
        }
        if (firstTry && m_failedInExecution)
            repeatsLeft = 2;
        --repeatsLeft;
        restoreCallersValues();
    }
}

void StoredProcImpl::Invocation::checkArguments() {
    // Neither failure would go otherwise in a repeat.
    m_isFinal = true;

    // A call that could report neither its result nor its status is not made: its work would go unseen.
    const unsigned count = m_procedure.m_argCount;
    if (count < 2 || argumentAt(count - 2).getType() != SQL_INTEGER ||
        argumentAt(count - 1).getType() != SQL_INTEGER)
        throwRuntimeError(
            "Stored Procedure:" + name() +
            ". Its last two arguments are not the INTEGER result and status that every call ends with");

    // Better no call than one that fails for want of memory after it has been repeated and the work before it
    // committed.
    for (unsigned position = 0; position < count; ++position)
        try {
            argumentAt(position).reserveOutput();
        } catch (const std::bad_alloc&) {
            const ProcArgImpl& arg = argumentAt(position);
            throwRuntimeError("Stored Procedure:" + name() + ". The " + Host::narrowAnsiOrMark(arg.getName()) +
                              " argument needs " + std::to_string(arg.byteLength() + std::int64_t{1}) +
                              " bytes of address space for its output, more than the process can have");
        }
    m_isFinal = false;
}

void StoredProcImpl::Invocation::restoreCallersValues() {
    for (const auto& [arg, value] : m_callersValues)
        arg->restore(value);
}

int StoredProcImpl::Invocation::execute(bool firstTry) {
    const Ref<StoredProcLibrary> library = StoredProcLibrary::instance(!firstTry);
    // A reconnection leaves the descriptions stale, and the procedure may have been made again with other arguments
    // since they were read. One that is gone is not called with those that it had, which one made again meanwhile
    // would take in other places: the call ends with what the attempt before met.
    if (!library->refresh(m_procedure)) {
        m_isFinal = true;
        if (m_failure)
            std::rethrow_exception(m_failure);
        throwRuntimeError("Failed to find " + name() + " stored procedure");
    }
    checkArguments();
    Odbc::Statement& statement = library->statementHandle();
    StatementUse use(statement);
    prepareAndBind(statement);

    const Odbc::Code rc = executeToTheEnd(statement);
    m_isFinal = rc == Odbc::Success || rc == Odbc::SuccessWithInfo;
    if (rc != Odbc::Success) {
        m_failedInExecution = !m_isFinal;
        throwRuntimeError("Failed to execute the CLI call for the '" + name() +
                          "' stored procedure.\tDescription = '" +
                          statement.diagnostic(1, MaxDescriptionLength).value_or("") + "'.");
    }
    use.resetStatement();
    return readOutputs();
}

void StoredProcImpl::Invocation::prepareAndBind(Odbc::Statement& statement) {
    if (const Odbc::Code rc = statement.prepare(callStatement()); rc != Odbc::Success)
        throwRuntimeError("Failed to prepare CLI call for " + name() +
                          " stored procedure. (Code=" + std::to_string(rc) + ")");

    for (unsigned position = 0; position < m_procedure.m_argCount; ++position) {
        ProcArgImpl& arg = argumentAt(position);
        if (arg.getSerializable())
            m_procedure.serializeArgument(arg);
        if (statement.bindParameter(position + 1, arg.beforeCall()) != Odbc::Success)
            throwRuntimeError("Failed to bind " + Host::narrowAnsiOrMark(arg.getName()) + " argument for " +
                              name() + " stored procedure");
    }
}

int StoredProcImpl::Invocation::readOutputs() {
    const unsigned count = m_procedure.m_argCount;
    const ProcArgImpl* cut = nullptr;
    for (unsigned position = 0; position < count; ++position)
        if (!argumentAt(position).afterCall() && !cut)
            cut = &argumentAt(position);

    int status = 0;
    argumentAt(count - 1).getValue(status);
    if (status > 0) {
        m_isFinal = false;
        throwRuntimeError("Exception thrown in " + name() + " stored procedure. (code=" + std::to_string(status) +
                          ")");
    }
    if (cut)
        throwRuntimeError("Stored Procedure:" + name() + ". The output is too large for the " +
                          Host::narrowAnsiOrMark(cut->getName()) + " argument, length " +
                          std::to_string(cut->getLength()));

    int result = 0;
    argumentAt(count - 2).getValue(result);
    return result;
}

std::string StoredProcImpl::Invocation::callStatement() const {
    std::string sql = "CALL " + m_procedure.m_implementation + "( ";
    for (unsigned remaining = m_procedure.m_argCount; remaining > 0; --remaining)
        sql += remaining > 1 ? "?, " : "? ";
    return sql + ')';
}

std::string StoredProcImpl::Invocation::name() const {
    return Host::narrowAnsiOrMark(m_procedure.m_name);
}

} // namespace StoredProcs
