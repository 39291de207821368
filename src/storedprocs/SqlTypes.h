#pragma once

// The codes with which the catalogue describes an argument. Their names appear in the messages of failed checks.
namespace StoredProcs {

// Held as bytes.
inline constexpr short SQL_CLOB = -99;
inline constexpr short SQL_BLOB = -98;
inline constexpr short SQL_CHAR = 1;
inline constexpr short SQL_DATETIME = 9;
inline constexpr short SQL_TIME = 10;
inline constexpr short SQL_TIMESTAMP = 11;
inline constexpr short SQL_VARCHAR = 12;

// Held as numbers.
inline constexpr short SQL_BIGINT = -5;
inline constexpr short SQL_NUMERIC = 2;
inline constexpr short SQL_DECIMAL = 3;
inline constexpr short SQL_INTEGER = 4;
inline constexpr short SQL_SMALLINT = 5;
inline constexpr short SQL_REAL = 7;
inline constexpr short SQL_DOUBLE = 8;

inline constexpr short SQL_PARAM_INPUT = 1;
inline constexpr short SQL_PARAM_INPUT_OUTPUT = 2;
inline constexpr short SQL_PARAM_OUTPUT = 4;

// Only DB2 has codes of its own for large objects. Other drivers give the standard codes for long text, variable
// binary and long binary, which are presented as DB2's; any other code is presented as it is.
constexpr short presentedType(short driverType) {
    constexpr short LongText = -1;
    constexpr short VariableBinary = -3;
    constexpr short LongBinary = -4;
    if (driverType == LongText)
        return SQL_CLOB;
    return driverType == VariableBinary || driverType == LongBinary ? SQL_BLOB : driverType;
}

constexpr bool isDateOrTime(short type) {
    return type == SQL_DATETIME || type == SQL_TIME || type == SQL_TIMESTAMP;
}

constexpr bool isTextType(short type) {
    return type == SQL_CHAR || type == SQL_VARCHAR || type == SQL_BLOB || type == SQL_CLOB || isDateOrTime(type);
}

// Those that can carry a serialised object.
constexpr bool isObjectType(short type) {
    return type == SQL_CHAR || type == SQL_VARCHAR || type == SQL_BLOB || type == SQL_CLOB;
}

constexpr bool isNumberType(short type) {
    return type == SQL_BIGINT || (type >= SQL_NUMERIC && type <= SQL_SMALLINT) || type == SQL_REAL ||
           type == SQL_DOUBLE;
}

} // namespace StoredProcs
