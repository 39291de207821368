/*
 * Opens one connection with the decrypted settings and keeps its single statement ready for use.
 * The constructor's steps build on one another, and if one throws, the destructor does not run, so
 * no commit follows. Otherwise the destructor commits the work. In between, pattern prepares names
 * for catalogue queries.
 */
#include "storedprocs/Session.h"

#include "configuration/Configuration.h"
#include "cryptography/CornedBeef.h"
#include "host/Unicode.h"
#include "platform/Encodings.h"
#include "platform/ErrorLog.h"
#include "platform/StringUtilities.h"
#include "storedprocs/CheckOdbc.h"

namespace Odbc = Host::Odbc;

namespace StoredProcs {
namespace {

constexpr short MaxDiagnosticLength = 1024;

std::u16string databaseSetting(const std::u16string& name) {
    try {
        std::u16string value;
        Configuration::instance()->mustFindValue(name, value);
        return Cryptography::CornedBeef::theInstance().decrypt(value);
    } catch (const std::exception&) {
        // One message covers a missing setting and a failed decryption, and leaves out the cause.
        throwRuntimeError("StoredProcLibrary: Failed to find database information");
    }
}

} // namespace

Session::Session() {
    checkOdbc(m_henv.allocate(), "allocate handle");
    // ODBC wants the version set before a connection is allocated from the environment.
    checkOdbc(m_henv.selectVersion2(), "set environment variable");
    checkOdbc(m_hdbc.allocate(m_henv), "allocate handle");

    const std::u16string server = databaseSetting(u"DBServer");
    const std::u16string user = databaseSetting(u"DBUID");
    const std::u16string password = databaseSetting(u"DBPWD");
    m_schema = toUpper(user);
    if (const Odbc::Code rc = m_hdbc.connect(narrowLatin1(server), narrowLatin1(user), narrowLatin1(password),
                                             static_cast<int>(s_serverWait.count()));
        rc != Odbc::Success)
        throwRuntimeError("StoredProcLibrary: Failed to connect to database (rc=" + std::to_string(rc) + ")" +
                          diagnostics());

    checkOdbc(m_hdbc.disableAutocommit(), "set connection variable");
    checkOdbc(m_hstmt.allocate(m_hdbc), "set allocate handle");
    // Without one, a name with `_` or `%` matches more than itself, which the catalogue's callers sort out.
    m_hdbc.searchPatternEscape(&m_patternEscape);
}

Session::~Session() {
    // After this body the members go in reverse order of declaration, statement, connection,
    // environment, as ODBC requires each to be freed before the one it was allocated from.
    m_hstmt.free();
    if (const Odbc::Code rc = m_hdbc.commit(); rc != Odbc::Success)
        ErrorLog::instance()->error("StoredProcLibrary: Failed to commit (rc=" + std::to_string(rc) + ")" +
                                    diagnostics());
}

std::u16string Session::pattern(std::u16string_view name) const {
    // With a backslash as the escape, A_B becomes A\_B, and É becomes _. A character that takes
    // two UTF-16 units is still one code point, so it too gives a single _.
    std::u16string escaped;
    while (!name.empty()) {
        const std::u16string_view rest = name;
        // A driver may send a character beyond ASCII in another character set than the server reads, so it goes as
        // `_`, which matches any one. Callers tell the names that the catalogue then gives apart.
        if (Host::takeCodePoint(name) >= 0x80) {
            escaped += u'_';
            continue;
        }
        const char16_t character = rest.front();
        if (!m_patternEscape.empty() &&
            (character == u'_' || character == u'%' || m_patternEscape.find(character) != std::u16string::npos))
            escaped += m_patternEscape;
        escaped += character;
    }
    return escaped;
}

std::string Session::diagnostics() const {
    std::string lines;
    // Records count from 1, and the first number without a message ends the loop.
    for (short record = 1;
         const std::optional<std::string> message = m_hdbc.diagnostic(record, MaxDiagnosticLength); ++record)
        lines += "\r\n" + *message;
    return lines;
}

} // namespace StoredProcs
