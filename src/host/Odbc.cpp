#include "host/Odbc.h"

#include "host/Ansi.h"
#include "host/Unicode.h"

#include <algorithm>
#include <cctype>
#include <type_traits>

#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>

namespace Host::Odbc {
namespace {

static_assert(std::is_same_v<Length, SQLLEN> && std::is_same_v<Code, SQLRETURN>);

static_assert(Success == SQL_SUCCESS);
static_assert(SuccessWithInfo == SQL_SUCCESS_WITH_INFO);
static_assert(NoData == SQL_NO_DATA);
static_assert(Error == SQL_ERROR);
static_assert(NullData == SQL_NULL_DATA);

static_assert(static_cast<short>(ValueType::Char) == SQL_C_CHAR);
static_assert(static_cast<short>(ValueType::WideChar) == SQL_C_WCHAR);
static_assert(static_cast<short>(ValueType::Long) == SQL_C_LONG);
static_assert(static_cast<short>(ValueType::Short) == SQL_C_SHORT);
static_assert(static_cast<short>(ValueType::Double) == SQL_C_DOUBLE);
static_assert(static_cast<short>(ValueType::Default) == SQL_C_DEFAULT);
static_assert(static_cast<short>(ValueType::Binary) == SQL_C_BINARY);
static_assert(static_cast<short>(ValueType::SignedLong) == SQL_C_SLONG);
static_assert(static_cast<short>(ValueType::SignedBigInt) == SQL_C_SBIGINT);

template <class Call>
Code dispatch(std::string_view function, void* handle, Call call) {
    return s_standIn ? (*s_standIn)(function, handle, call) : call();
}

// The interface is not const-correct.
SQLCHAR* text(const char* value) {
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(value));
}

SQLWCHAR* text(const std::u16string& value) {
    static_assert(sizeof(SQLWCHAR) == sizeof(char16_t));
    return reinterpret_cast<SQLWCHAR*>(const_cast<char16_t*>(value.c_str()));
}

// Without the first bytes of a UTF-8 character that the end of the text cuts short.
std::string_view withoutCutCharacter(std::string_view text) {
    for (std::size_t back = 1; back <= std::min<std::size_t>(3, text.size()); ++back) {
        const auto byte = static_cast<unsigned char>(text[text.size() - back]);
        if ((byte & 0xC0) == 0x80)
            continue;
        const std::size_t needed = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return needed > back ? text.substr(0, text.size() - back) : text;
    }
    return text;
}

// Whether a connection string carries the value as it stands: the driver drops blanks at its ends, braced too.
bool keepsItsEnds(const std::string& value) {
    const auto isBlank = [](char character) { return std::isspace(static_cast<unsigned char>(character)) != 0; };
    return value.empty() || (!isBlank(value.front()) && !isBlank(value.back()));
}

// A value of a connection string that is taken as it stands, `;` and `=` included: a closing brace is doubled.
std::string braced(const std::string& value) {
    std::string quoted = "{";
    for (const char character : value) {
        quoted += character;
        if (character == '}')
            quoted += '}';
    }
    return quoted + '}';
}

} // namespace

#define ODBC_CALL(function, ...) dispatch(#function, m_handle, [&] { return function(__VA_ARGS__); })

Code Handle::allocateBelow(const Handle* parent) {
    return ODBC_CALL(SQLAllocHandle, m_type, parent ? parent->m_handle : nullptr, &m_handle);
}

Code Handle::free() {
    const Code code = m_handle ? ODBC_CALL(SQLFreeHandle, m_type, m_handle) : Success;
    m_handle = nullptr;
    return code;
}

std::optional<std::string> Handle::diagnostic(short record, short maxLength) const {
    SQLCHAR state[SQL_SQLSTATE_SIZE + 1]{};
    SQLINTEGER nativeError = 0;
    SQLSMALLINT length = 0;
    std::string message(maxLength + 1, '\0');
    // A message that had to be cut is still worth having.
    if (!SQL_SUCCEEDED(ODBC_CALL(SQLGetDiagRec, m_type, m_handle, record, state, &nativeError, text(message.data()),
                                 static_cast<SQLSMALLINT>(message.size()), &length)))
        return std::nullopt;
    const bool cut = length >= static_cast<SQLSMALLINT>(message.size());
    message.resize(std::char_traits<char>::length(message.c_str()));
    // A driver may pass the database's text on in UTF-8, which would show as other characters beside the names of a
    // message, in the ANSI code page. Its wide form is no better: such a driver widens each byte. A message that
    // had to be cut may end inside a character, which is left out.
    const std::string_view whole = cut ? withoutCutCharacter(message) : std::string_view(message);
    if (std::u16string wide; std::any_of(message.begin(), message.end(), [](char byte) { return byte & 0x80; }) &&
                             appendUtf16(wide, whole) == Utf8Status::Valid)
        return narrowAnsiOrMark(wide);
    return message;
}

Environment::Environment() : Handle(SQL_HANDLE_ENV) {}

Code Environment::selectVersion2() {
    return ODBC_CALL(SQLSetEnvAttr, m_handle, SQL_ATTR_ODBC_VERSION, reinterpret_cast<void*>(SQL_OV_ODBC2), 0);
}

Connection::Connection() : Handle(SQL_HANDLE_DBC) {}

Connection::~Connection() {
    // A driver will not disconnect while a transaction is open.
    if (m_connected && ODBC_CALL(SQLDisconnect, m_handle) == SQL_ERROR) {
        ODBC_CALL(SQLEndTran, SQL_HANDLE_DBC, m_handle, SQL_ROLLBACK);
        ODBC_CALL(SQLDisconnect, m_handle);
    }
}

Code Connection::connect(const std::string& server, const std::string& user, const std::string& password,
                         int waitSeconds) {
    if (!keepsItsEnds(server) || !keepsItsEnds(user) || !keepsItsEnds(password)) {
        const Code code = ODBC_CALL(SQLConnect, m_handle, text(server.c_str()), SQL_NTS, text(user.c_str()),
                                    SQL_NTS, text(password.c_str()), SQL_NTS);
        m_connected = SQL_SUCCEEDED(code);
        return code;
    }
    // The timeouts are the keys of MariaDB's driver, which takes them from nothing but the data source or a
    // connection string, and without them waits for as long as the server keeps the connection. One in the string
    // stands above the data source's own, so it goes only where the data source has none.
    std::string attributes = "DSN=" + braced(server) + ";UID=" + braced(user) + ";PWD=" + braced(password);
    for (const char* key : {"READ_TIMEOUT", "WRITE_TIMEOUT"})
        if (char value[2]{};
            SQLGetPrivateProfileString(server.c_str(), key, "", value, sizeof value, "odbc.ini") <= 0)
            attributes += ";" + std::string(key) + "=" + std::to_string(waitSeconds);
    const Code code = ODBC_CALL(SQLDriverConnect, m_handle, nullptr, text(attributes.c_str()), SQL_NTS, nullptr, 0,
                                nullptr, SQL_DRIVER_NOPROMPT);
    m_connected = SQL_SUCCEEDED(code);
    return code;
}

Code Connection::disableAutocommit() {
    return ODBC_CALL(SQLSetConnectAttr, m_handle, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<void*>(SQL_AUTOCOMMIT_OFF),
                     SQL_NTS);
}

Code Connection::commit() {
    return ODBC_CALL(SQLEndTran, SQL_HANDLE_DBC, m_handle, SQL_COMMIT);
}

Code Connection::searchPatternEscape(std::u16string* escape) const {
    char16_t buffer[8]{};
    const Code code = ODBC_CALL(SQLGetInfoW, m_handle, SQL_SEARCH_PATTERN_ESCAPE, buffer, sizeof buffer, nullptr);
    *escape = code == SQL_SUCCESS ? buffer : u"";
    return code;
}

Statement::Statement() : Handle(SQL_HANDLE_STMT) {}

Code Statement::listProcedures(const std::u16string& schema, const std::u16string& procedure) {
    return ODBC_CALL(SQLProceduresW, m_handle, nullptr, 0, text(schema), SQL_NTS, text(procedure), SQL_NTS);
}

Code Statement::listProcedureColumns(const std::u16string& procedure) {
    const std::u16string any = u"%";
    return ODBC_CALL(SQLProcedureColumnsW, m_handle, nullptr, 0, text(any), SQL_NTS, text(procedure), SQL_NTS,
                     text(any), SQL_NTS);
}

Code Statement::prepare(const std::string& sql) {
    return ODBC_CALL(SQLPrepare, m_handle, text(sql.c_str()), SQL_NTS);
}

Code Statement::bindParameter(unsigned number, const Parameter& parameter) {
    return ODBC_CALL(SQLBindParameter, m_handle, static_cast<SQLUSMALLINT>(number), parameter.mode,
                     static_cast<SQLSMALLINT>(parameter.valueType), parameter.sqlType, parameter.columnSize,
                     parameter.scale, parameter.value, parameter.bufferLength, parameter.indicator);
}

Code Statement::execute() {
    return ODBC_CALL(SQLExecute, m_handle);
}

Code Statement::executeDirect(const std::string& sql) {
    return ODBC_CALL(SQLExecDirect, m_handle, text(sql.c_str()), SQL_NTS);
}

Code Statement::columnOctetLength(unsigned number, Length* length) {
    return ODBC_CALL(SQLColAttribute, m_handle, static_cast<SQLUSMALLINT>(number), SQL_DESC_OCTET_LENGTH, nullptr,
                     0, nullptr, length);
}

Code Statement::bindColumn(unsigned number, ValueType type, void* buffer, Length bufferLength, Length* indicator) {
    return ODBC_CALL(SQLBindCol, m_handle, static_cast<SQLUSMALLINT>(number), static_cast<SQLSMALLINT>(type),
                     buffer, bufferLength, indicator);
}

Code Statement::fetch() {
    return ODBC_CALL(SQLFetch, m_handle);
}

Code Statement::moreResults() {
    return ODBC_CALL(SQLMoreResults, m_handle);
}

Code Statement::unbindColumns() {
    return ODBC_CALL(SQLFreeStmt, m_handle, SQL_UNBIND);
}

Code Statement::resetParameters() {
    return ODBC_CALL(SQLFreeStmt, m_handle, SQL_RESET_PARAMS);
}

Code Statement::closeCursor() {
    return ODBC_CALL(SQLFreeStmt, m_handle, SQL_CLOSE);
}

} // namespace Host::Odbc
