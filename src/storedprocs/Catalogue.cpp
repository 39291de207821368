#include "storedprocs/Catalogue.h"

#include "configuration/Configuration.h"
#include "host/Ansi.h"
#include "host/Unicode.h"
#include "platform/StringUtilities.h"
#include "storedprocs/CheckOdbc.h"
#include "storedprocs/StatementUse.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <utility>

namespace Odbc = Host::Odbc;

namespace StoredProcs::Catalogue {
namespace {

// A driver leaves the previous row's value in the buffer of a NULL. Here a NULL reads as empty, or as 0.
template <class Buffer, Odbc::ValueType Type>
class Column {
public:
    void bind(Odbc::Statement& statement, unsigned number, const char* what) {
        checkOdbc(statement.bindColumn(number, Type, &m_buffer, sizeof m_buffer, &m_indicator), what);
    }

    Buffer value() const { return m_indicator == Odbc::NullData ? Buffer{} : m_buffer; }

private:
    Buffer m_buffer{};
    Odbc::Length m_indicator = 0;
};

using ShortColumn = Column<short, Odbc::ValueType::Short>;
using LongColumn = Column<std::int32_t, Odbc::ValueType::Long>;
// Octet lengths go beyond 32 bits.
using BigColumn = Column<std::int64_t, Odbc::ValueType::SignedBigInt>;

// Its buffer holds the longest name that the driver describes for the column, or any name where it gives no length:
// a name has no more UTF-16 units than bytes. A driver may fill the buffer to its last unit and leave the
// terminator out, so a name is as long as its indicator says, or as the terminator that it writes says, where that
// is longer: MariaDB's driver counts a unit from U+00D8 to U+00DB as half of a surrogate pair, so that it tells
// SØNDAG as five units long, and it writes all six. The buffer is cleared of each name before the next row, so that
// a driver that leaves out the terminator after a shorter one gives no end of a longer one before it.
class NameColumn {
public:
    void bind(Odbc::Statement& statement, unsigned number, const char* what) {
        Odbc::Length longest = 0;
        if (statement.columnOctetLength(number, &longest) != Odbc::Success || longest <= 0)
            longest = MostUnits;
        m_buffer.resize(static_cast<std::size_t>(std::clamp(longest, FewestUnits, MostUnits)) + 1);
        checkOdbc(
            statement.bindColumn(number, Odbc::ValueType::WideChar, m_buffer.data(), bufferBytes(), &m_indicator),
            what);
    }

    // Nothing where the driver sent more than it described.
    std::optional<std::u16string> text() const {
        if (m_indicator == Odbc::NullData)
            return std::u16string();
        if (m_indicator < 0 || m_indicator >= bufferBytes())
            return std::nullopt;
        std::u16string name(m_buffer.data(), length());
        // The driver reads latin1, which the server takes as Windows-1252, as ISO 8859-1, so that € comes as
        // U+0080. No name holds such a control character.
        for (char16_t& unit : name)
            if (unit >= 0x80 && unit < 0xA0)
                unit = Host::widenAnsi(static_cast<char>(unit));
        return name;
    }

    // Before each fetch. What the driver wrote of a row ends with its terminator, or fills the buffer.
    void clear() { std::fill_n(m_buffer.begin(), std::min(length() + 1, m_buffer.size()), u'\0'); }

private:
    Odbc::Length bufferBytes() const { return static_cast<Odbc::Length>(m_buffer.size() * sizeof(char16_t)); }

    // In units, up to the terminator, or as the indicator tells where that is longer.
    std::size_t length() const {
        const std::size_t told = m_indicator > 0 ? static_cast<std::size_t>(m_indicator) / sizeof(char16_t) : 0;
        const std::size_t terminated = std::u16string_view(m_buffer.data(), m_buffer.size()).find(u'\0');
        return std::min(std::max(told, terminated), m_buffer.size());
    }

    // A driver that describes less still gets room for the 128 characters that every catalogue allows. ODBC gives
    // the longest name that a database allows as a 16-bit number.
    static constexpr Odbc::Length FewestUnits = 128;
    static constexpr Odbc::Length MostUnits = 65535;

    std::vector<char16_t> m_buffer;
    Odbc::Length m_indicator = 0;
};

// The first three columns of both listings.
class QualifiedNameColumns {
public:
    void bind(Odbc::Statement& statement) {
        for (unsigned i = 0; i < m_columns.size(); ++i)
            m_columns[i].bind(statement, i + 1, "bind procedure name column");
    }

    // Nothing where a part was cut.
    std::optional<QualifiedName> value() const {
        std::optional<std::u16string> parts[3];
        for (std::size_t i = 0; i < m_columns.size(); ++i)
            if (!(parts[i] = m_columns[i].text()))
                return std::nullopt;
        return QualifiedName{*parts[0], *parts[1], *parts[2]};
    }

    void clear() {
        for (NameColumn& column : m_columns)
            column.clear();
    }

private:
    std::array<NameColumn, 3> m_columns;
};

// False at the end of the rows. A row that comes with a warning fails, unless `isCut` tells that the warning is for
// a name too long for its buffer, which the caller then deals with. The name columns are cleared first.
template <class IsCut, class... Names>
bool fetch(Odbc::Statement& statement, const char* what, const IsCut& isCut, Names&... names) {
    (names.clear(), ...);
    const Odbc::Code rc = statement.fetch();
    if (rc != Odbc::NoData && !(rc == Odbc::SuccessWithInfo && isCut()))
        checkOdbc(rc, what);
    return rc != Odbc::NoData;
}

// PROCEDURE_TYPE, which a driver may leave unknown.
constexpr short FunctionType = 2;

std::vector<Procedure> listProcedures(Session& session, const std::u16string& namePattern) {
    Odbc::Statement& statement = session.statement();
    QualifiedNameColumns name;
    ShortColumn type;
    StatementUse use(statement);
    checkOdbc(statement.listProcedures(session.pattern(session.schema()), namePattern),
              "get list of stored procedures");
    name.bind(statement);
    type.bind(statement, 8, "bind procedure type column");

    // A catalogue may keep the schema in its own case, and a database without schemas leaves the column empty and
    // lists only the connected database. A name that came cut could be called by nobody, and must not keep the
    // others from use.
    std::vector<Procedure> procedures;
    std::vector<QualifiedName> functions;
    const auto isCut = [&] { return !name.value(); };
    while (fetch(statement, "get list of stored procedures", isCut, name))
        if (const std::optional<QualifiedName> found = name.value();
            found && (found->schema.empty() || toUpper(found->schema) == session.schema())) {
            if (type.value() == FunctionType)
                functions.push_back(*found);
            else
                procedures.push_back({*found, {}});
        }
    use.resetStatement();
    for (Procedure& procedure : procedures)
        procedure.sharesNameWithFunction =
            std::find(functions.begin(), functions.end(), procedure.name) != functions.end();
    return procedures;
}

// Each name with the text under which it is called, in the bytes that the driver gives, which are those that it
// takes back. Read all at once, since a name bound as a parameter reaches the server in the wrong characters, or
// fails, where the driver miscounts it as above. A row whose name or text comes cut is passed over.
std::map<std::u16string, std::string> implementations(Odbc::Statement& statement) {
    constexpr const char* What = "execute SQL Direct command";
    StatementUse use(statement);
    checkOdbc(statement.executeDirect("SELECT PROCNAME, IMPLEMENTATION FROM SYSIBM.SYSPROCEDURES"), What);
    NameColumn name;
    name.bind(statement, 1, What);
    // Room for the 254 characters of DB2's column in four bytes each. A driver may fill the buffer to its last byte
    // and leave the terminator out.
    std::array<char, 1024> text{};
    Odbc::Length indicator = 0;
    checkOdbc(statement.bindColumn(2, Odbc::ValueType::Char, text.data(), text.size(), &indicator), What);
    const auto isCut = [&] { return indicator >= static_cast<Odbc::Length>(text.size()); };
    std::map<std::u16string, std::string> found;
    const auto rowIsCut = [&] { return !name.text() || isCut(); };
    while (fetch(statement, What, rowIsCut, name))
        if (const std::optional<std::u16string> procedure = name.text();
            procedure && indicator != Odbc::NullData && !isCut()) {
            // Where the terminator is left out after a text shorter than one before, the indicator ends it.
            const std::size_t written = ::strnlen(text.data(), text.size());
            found.try_emplace(*procedure, text.data(),
                              indicator >= 0 ? std::min(static_cast<std::size_t>(indicator), written) : written);
        }
    use.resetStatement();
    return found;
}

constexpr int Longest = std::numeric_limits<int>::max();

int declaredLength(short type, std::int32_t columnSize) {
    // A size of 4 GiB arrives as a negative number.
    if (columnSize < 0 || columnSize == Longest)
        return Longest;
    // A text must be shorter than the length, and a date fills its column.
    return isDateOrTime(type) ? columnSize + 1 : columnSize;
}

// Of the conversions, only UTF-8 gives a character more than one byte, and it gives each UTF-16 unit at most three,
// each half of a surrogate pair too. The setting is read as it stands, so that finding a procedure needs neither it
// nor the converter that it names.
int widestCharacter() {
    std::u16string conversion;
    Configuration::instance()->findValue(u"Stored Proc Conversion", conversion, u"");
    return conversion == u"UTF8" ? 3 : 1;
}

// A catalogue may give the size of a text in characters, and then its octet length in bytes.
int octetLength(short type, int length, std::int64_t octets) {
    const short presented = presentedType(type);
    if ((presented != SQL_CHAR && presented != SQL_VARCHAR && presented != SQL_CLOB) || length == Longest)
        return 0;
    const std::int64_t bytes = octets > 0 ? octets : std::int64_t{length} * widestCharacter();
    // One that gives as many bytes as characters counts bytes, and keeps the length it always had.
    return bytes > length ? static_cast<int>(std::min<std::int64_t>(bytes, Longest - 1)) : 0;
}

} // namespace

std::vector<Procedure> loadProcedures(Session& session) {
    Odbc::Statement loadStatement;
    checkOdbc(loadStatement.allocate(session.connection()), "allocate statement handle for loading procedures");
    std::vector<Procedure> procedures = listProcedures(session, u"%");
    const std::map<std::u16string, std::string> implemented = implementations(loadStatement);
    // The table may hold a name in another case than the catalogue, which the database's own comparison let pass.
    std::map<std::u16string, std::string> byUpperCase;
    for (const auto& [name, implementation] : implemented)
        byUpperCase.try_emplace(Host::foldCase(name), implementation);
    for (Procedure& procedure : procedures)
        if (const auto found = implemented.find(procedure.name.name); found != implemented.end())
            procedure.implementation = found->second;
        else if (const auto folded = byUpperCase.find(Host::foldCase(procedure.name.name));
                 folded != byUpperCase.end())
            procedure.implementation = folded->second;
    checkOdbc(loadStatement.free(), "free storedproc load statement handle");
    return procedures;
}

std::optional<Procedure> findProcedure(Session& session, const QualifiedName& procedure) {
    for (Procedure& listed : listProcedures(session, session.pattern(procedure.name)))
        if (listed.name == procedure)
            return std::move(listed);
    return std::nullopt;
}

std::vector<ArgumentDescription> loadArguments(Session& session, const QualifiedName& procedure) {
    Odbc::Statement& statement = session.statement();
    QualifiedNameColumns owner;
    NameColumn name;
    ShortColumn mode, type, scale;
    LongColumn length, ordinal;
    BigColumn octets;
    StatementUse use(statement);

    if (statement.listProcedureColumns(session.pattern(procedure.name)) != Odbc::Success)
        throwRuntimeError("StoredProcLibrary: Failed to argument information for " +
                          Host::narrowAnsiOrMark(procedure.name) + " stored procedure.");
    name.bind(statement, 4, "bind argument name column");
    mode.bind(statement, 5, "bind argument mode column");
    type.bind(statement, 6, "bind argument type column");
    length.bind(statement, 8, "bind argument length column");
    scale.bind(statement, 10, "bind argument scale column");
    ordinal.bind(statement, 18, "bind argument number column");
    octets.bind(statement, 17, "bind argument octet length column");
    owner.bind(statement);

    // The name is looked for in every schema, and as a pattern where the driver has no escape.
    std::multimap<std::int32_t, ArgumentDescription> byOrdinal;
    const auto isCut = [&] { return !owner.value() || !name.text(); };
    while (fetch(statement, "fetch argument information", isCut, owner, name))
        if (owner.value() == procedure) {
            const std::optional<std::u16string> argumentName = name.text();
            if (!argumentName)
                throwRuntimeError("StoredProcLibrary: An argument name of " +
                                  Host::narrowAnsiOrMark(procedure.name) + " is longer than the driver allows");
            const int declared = declaredLength(type.value(), length.value());
            byOrdinal.emplace(ordinal.value(),
                              ArgumentDescription{*argumentName, mode.value(), type.value(), declared,
                                                  scale.value(),
                                                  octetLength(type.value(), declared, octets.value())});
        }
    use.resetStatement();

    std::vector<ArgumentDescription> arguments;
    for (auto& [position, description] : byOrdinal)
        arguments.push_back(std::move(description));
    return arguments;
}

} // namespace StoredProcs::Catalogue
