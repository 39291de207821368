#pragma once

#include "host/Odbc.h"
#include "storedprocs/StoredProc.h"
#include "support/Sandbox.h"

#include <map>

// A test against the server of scripts/with-database, with tests/data/procedures.sql loaded.
class Database : public Sandbox {
protected:
    using Code = Host::Odbc::Code;
    using Call = std::function<Code()>;

    Database();
    ~Database() override;

    static Ref<StoredProcs::StoredProc> procedure(const std::u16string& name) {
        return StoredProcs::StoredProc::getStoredProc(name);
    }

    // Through a connection of its own, which therefore sees only what has been committed. Blanks separate the rows.
    static std::string sql(const std::string& statement);

    // Commits, and gives what the procedures have recorded since the last call.
    static std::string recordedCalls();

    static void killConnections();

    // Makes a statement handle deliver the rows of a query, whatever it was asked.
    static Code deliver(void* statement, const std::string& query);

    // Stands in for an ODBC function from now on.
    std::map<std::string, std::function<Code(void* handle, const Call& real)>, std::less<>> script;

    // Makes that function fail from its nth call on: with SQL_SUCCESS_WITH_INFO once it has been carried out, with
    // any other code in its place.
    void failFrom(const std::string& function, int nth, Code code = Host::Odbc::Error);

    std::map<std::string, int> callCount;

private:
    Host::Odbc::StandIn m_standIn;
};
