#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The driver manager's handles as objects. Every operation is one ODBC call, and returns its code.
namespace Host::Odbc {

using Code = short;
inline constexpr Code Success = 0;
inline constexpr Code SuccessWithInfo = 1;
inline constexpr Code NoData = 100;
inline constexpr Code Error = -1;

// SQLLEN: a length, or one of the special values of an indicator.
using Length = long;
inline constexpr Length NullData = -1;

// The C type of a bound buffer.
enum class ValueType : short {
    Char = 1,
    WideChar = -8,
    Long = 4,
    Short = 5,
    Double = 8,
    Default = 99,
    Binary = -2,
    SignedLong = -16,
    SignedBigInt = -25
};

// When set, it is given every call in place of the driver manager, and may pass it on. Tests script with it what no
// real driver can be made to do.
using StandIn = std::function<Code(std::string_view function, void* handle, const std::function<Code()>& call)>;
inline const StandIn* s_standIn = nullptr;

class Handle {
public:
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    // Does nothing when nothing is allocated.
    Code free();

    // The message of a diagnostic record, counted from 1; nothing when there is no such record. One in UTF-8 comes
    // in the ANSI code page, with a question mark for a character that it lacks, even where `maxLength` cuts it.
    std::optional<std::string> diagnostic(short record, short maxLength) const;

protected:
    explicit Handle(short type) : m_type(type) {}
    ~Handle() { free(); }

    Code allocateBelow(const Handle* parent);

    void* m_handle = nullptr;

private:
    short m_type;
};

class Environment : public Handle {
public:
    Environment();

    Code allocate() { return allocateBelow(nullptr); }

    // Dates, times and timestamps then have the type codes 9, 10 and 11.
    Code selectVersion2();
};

// Disconnects when it goes, rolling back what has not been committed.
class Connection : public Handle {
public:
    Connection();
    ~Connection();

    Code allocate(const Environment& environment) { return allocateBelow(&environment); }
    // To a data source of the driver manager. The driver gives the connection up once the server has kept it
    // waiting `waitSeconds` for an answer, or for taking what it is sent, where the data source sets no bound of
    // its own, not even the 0 that lets it wait without one. Where the data source, the user or the password begins
    // or ends with a blank, which a connection string would lose, only the data source's own bounds hold.
    Code connect(const std::string& server, const std::string& user, const std::string& password, int waitSeconds);
    Code disableAutocommit();
    Code commit();

    // The character that takes away the special meaning of `_`, `%` and itself in a pattern. Empty where the
    // driver has none.
    Code searchPatternEscape(std::u16string* escape) const;

private:
    bool m_connected = false;
};

struct Parameter {
    short mode;
    ValueType valueType;
    short sqlType; // The driver's own code.
    Length columnSize;
    short scale;
    void* value;
    Length bufferLength;
    Length* indicator;
};

// Buffers that are bound must stay where they are until the statement is reset or freed.
class Statement : public Handle {
public:
    Statement();

    Code allocate(const Connection& connection) { return allocateBelow(&connection); }

    // The arguments are patterns. Names are UTF-16 here and in the columns bound as WideChar, whatever the driver
    // uses. MariaDB's driver sends such an argument to the server in UTF-8 whatever the connection's character set,
    // and so it gets only ASCII from the library.
    Code listProcedures(const std::u16string& schema, const std::u16string& procedure);
    Code listProcedureColumns(const std::u16string& procedure);

    // In the bytes that the driver gives in a column bound as Char: the driver may send wide text in the wrong
    // character set, as it does a catalogue's argument.
    Code prepare(const std::string& sql);
    Code bindParameter(unsigned number, const Parameter& parameter);
    Code execute();
    Code executeDirect(const std::string& sql);

    // The most bytes that a value of the column may have, as the driver describes it.
    Code columnOctetLength(unsigned number, Length* length);

    Code bindColumn(unsigned number, ValueType type, void* buffer, Length bufferLength, Length* indicator);
    Code fetch();
    Code moreResults();

    Code unbindColumns();
    Code resetParameters();
    Code closeCursor();
};

} // namespace Host::Odbc
