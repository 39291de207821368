#include "storedprocs/Database.h"

#include <cstdio>

#include <sql.h>

// Under the address sanitizer too, an allocation that the system refuses throws std::bad_alloc. The sanitizer looks
// the function up in the program's exported symbols. An allocation's stack is unwound in full, through the driver
// manager, whose frames keep no frame pointer, so that the suppression below can find the function that it names.
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options() {
    return "allocator_may_return_null=1:fast_unwind_on_malloc=0";
}

// At each connection through a connection string, the driver manager loses what it read of the attributes that a
// data source sets for it, as ours does with DMConnAttr. The frames below SQLDriverConnect that do it have no name
// in its library. What else is lost in the driver manager or the driver is still reported.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:SQLDriverConnect\n";
}

Database::Database() {
    if (!std::getenv("RAVELIN_DATABASE_SOCKET"))
        throw std::runtime_error("These tests must be run through scripts/with-database, as CTest does.");
    set(u"DBServer", u"ravelin"s);
    set(u"DBUID", u"APP"s);
    set(u"DBPWD", u"not-a-secret"s);
    set(u"Stored Proc Conversion", u"UTF8"s);
    sql("DELETE FROM CALLS");

    m_standIn = [this](std::string_view function, void* handle, const Call& real) {
        ++callCount[std::string(function)];
        const auto scripted = script.find(function);
        return scripted != script.end() ? scripted->second(handle, real) : real();
    };
    Host::Odbc::s_standIn = &m_standIn;
}

Database::~Database() {
    Host::Odbc::s_standIn = nullptr;
}

std::string Database::sql(const std::string& statement) {
    ::setenv("STATEMENT", statement.c_str(), 1);
    FILE* client = ::popen(
        R"(mariadb --no-defaults --socket="$RAVELIN_DATABASE_SOCKET" --user=root -N -e "$STATEMENT" APP)", "r");
    std::string output;
    for (int character = 0; (character = std::fgetc(client)) != EOF;)
        output += character == '\n' ? ' ' : static_cast<char>(character);
    EXPECT_EQ(::pclose(client), 0) << statement;
    return output.substr(0, output.size() - 1);
}

std::string Database::recordedCalls() {
    restart();
    return sql("SELECT NOTE FROM CALLS; DELETE FROM CALLS");
}

void Database::killConnections() {
    sql("KILL USER APP");
}

Database::Code Database::deliver(void* statement, const std::string& query) {
    return SQLExecDirect(statement, reinterpret_cast<SQLCHAR*>(const_cast<char*>(query.c_str())), SQL_NTS);
}

void Database::failFrom(const std::string& function, int nth, Code code) {
    callCount.clear();
    script[function] = [this, function, nth, code](void*, const Call& real) {
        if (callCount[function] < nth)
            return real();
        if (code == Host::Odbc::SuccessWithInfo)
            real();
        return code;
    };
}
