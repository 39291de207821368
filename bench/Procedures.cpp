/*
 * Times a stored procedure called through the library against the same call made with plain ODBC.
 * Both sides use the same data source, user and input of 3. Connecting directly and looking up the
 * procedure happen at registration, outside the timing.
 */
#include "Comparisons.h"

#include "configuration/Configuration.h"
#include "storedprocs/StoredProc.h"

#include <sql.h>
#include <sqlext.h>

using namespace std::string_literals;

namespace {

// ODBC declares its input strings as mutable and unsigned, though it does not write to them.
SQLCHAR* text(const char* value) {
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(value));
}

// Stricter than ODBC requires: SQL_SUCCESS_WITH_INFO also throws.
void check(SQLRETURN code) {
    if (code != SQL_SUCCESS)
        throw std::runtime_error("An ODBC call failed with " + std::to_string(code));
}

// The handles last as long as the process.
SQLHSTMT connectDirectly() {
    SQLHENV environment = nullptr;
    SQLHDBC connection = nullptr;
    SQLHSTMT statement = nullptr;
    check(SQLAllocHandle(SQL_HANDLE_ENV, nullptr, &environment));
    // The version has to be set before a connection can be allocated from the environment.
    check(SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<void*>(SQL_OV_ODBC2), 0));
    check(SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection));
    check(SQLConnect(connection, text("ravelin"), SQL_NTS, text("APP"), SQL_NTS, text("not-a-secret"), SQL_NTS));
    // The null pointer is the value 0, SQL_AUTOCOMMIT_OFF.
    check(SQLSetConnectAttr(connection, SQL_ATTR_AUTOCOMMIT, nullptr, 0));
    check(SQLAllocHandle(SQL_HANDLE_STMT, connection, &statement));
    return statement;
}

int callDirectly(SQLHSTMT statement) {
    short input = 3;
    int result = 0;
    int status = 0;
    // Prepared and bound afresh on each call, so that this is part of the measured cost.
    check(SQLPrepare(statement, text("CALL APP.`A_B`( ?, ?, ? )"), SQL_NTS));
    check(SQLBindParameter(statement, 1, SQL_PARAM_INPUT, SQL_C_DEFAULT, SQL_SMALLINT, 5, 0, &input, 5, nullptr));
    check(SQLBindParameter(statement, 2, SQL_PARAM_OUTPUT, SQL_C_SLONG, SQL_INTEGER, 10, 0, &result, 10, nullptr));
    check(SQLBindParameter(statement, 3, SQL_PARAM_OUTPUT, SQL_C_SLONG, SQL_INTEGER, 10, 0, &status, 10, nullptr));
    check(SQLExecute(statement));
    // The bindings point at this function's locals, so they must be dropped before it returns.
    // Closing the cursor leaves the statement ready for the next prepare.
    for (const SQLUSMALLINT option : std::initializer_list<SQLUSMALLINT>{SQL_UNBIND, SQL_RESET_PARAMS, SQL_CLOSE})
        check(SQLFreeStmt(statement, option));
    return result;
}

} // namespace

void compareProcedures(Comparisons& table) {
    Configuration::instance()->setValue(u"DBServer", u"ravelin"s);
    Configuration::instance()->setValue(u"DBUID", u"APP"s);
    Configuration::instance()->setValue(u"DBPWD", u"not-a-secret"s);
    const Ref<StoredProcs::StoredProc> procedure = StoredProcs::StoredProc::getStoredProc(u"A_B");
    procedure->setArgument(u"MINE", short{3});

    table.time("Invoke a procedure", [procedure] { return procedure->invoke(); });
    table.time("Bare ODBC", [statement = connectDirectly()] { return callDirectly(statement); });
    table.compare("Invoke a procedure", "Bare ODBC", 1.25);
}
