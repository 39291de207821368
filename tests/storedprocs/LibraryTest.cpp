#include "cryptography/CornedBeef.h"
#include "platform/Encodings.h"
#include "platform/StringUtilities.h"
#include "storedprocs/Database.h"
#include "storedprocs/StoredProcImpl.h"

#include <cstring>

#include <sqlext.h>

using namespace StoredProcs;
namespace Odbc = Host::Odbc;

namespace {

using Library = Database;

std::vector<std::u16string> argumentsOf(const Ref<StoredProc>& procedure) {
    const auto& impl = dynamic_cast<StoredProcImpl&>(*procedure);
    std::vector<std::u16string> names;
    for (unsigned i = 0; i < impl.getArgCount(); ++i)
        names.push_back(impl.argumentAt(i)->getName());
    return names;
}

} // namespace

TEST_F(Library, AProcedureIsSharedAndHasOnlyItsOwnArguments) {
    const Ref<StoredProc> found = procedure(u"a_b");
    EXPECT_EQ(found->getName(), u"A_B");
    EXPECT_THAT(argumentsOf(found), ElementsAre(u"MINE", u"RESULT", u"STATUS"));
    EXPECT_THROW(dynamic_cast<StoredProcImpl&>(*found).argumentAt(3), std::logic_error);
    EXPECT_EQ(procedure(u"A_B").data(), found.data());
    EXPECT_EQ(callCount["SQLProcedureColumnsW"], 1);
    EXPECT_EQ(procedure(u"o'brien")->invoke(), 7);

    EXPECT_FAILS(procedure(u"Nope"), std::runtime_error, "Failed to find Nope stored procedure");
    EXPECT_EQ(callCount["SQLDriverConnect"], 2);
}

TEST_F(Library, NamesOfEveryLengthThatTheDatabaseAllowsAreReadWhole) {
    // The fixture holds a name of 43 characters, whose 129 bytes fill a buffer of that size to its end, and one of
    // 64, the most that the database allows.
    for (const int count : {43, 64}) {
        const std::u16string name(count, u'€');
        const Ref<StoredProc> found = procedure(name);
        EXPECT_THAT(argumentsOf(found), ElementsAre(name, u"RESULT", u"STATUS"));
        found->setArgument(name, static_cast<short>(count));
        EXPECT_EQ(found->invoke(), count);
    }

    // A driver that does not say how long a name may be gets room for any; one that sends more than that is cut,
    // and so passed over, without keeping the others from use.
    restart();
    script["SQLColAttribute"] = [](void*, const Call&) { return Odbc::Error; };
    script["SQLProceduresW"] = [](void* handle, const Call&) {
        return deliver(handle, "SELECT 'APP', NULL, REPEAT('x', 70000), 0, 0, 0, '', 1 UNION ALL "
                               "SELECT 'APP', NULL, 'A_B', 0, 0, 0, '', 1 UNION ALL "
                               "SELECT 'APP', NULL, REPEAT('€', 43), 0, 0, 0, '', 1");
    };
    EXPECT_EQ(procedure(u"A_B")->invoke(), 0);
    EXPECT_THAT(argumentsOf(procedure(std::u16string(43, u'€'))), testing::Contains(u"RESULT"));
    EXPECT_FAILS(procedure(std::u16string(70000, u'x')), std::runtime_error, EndsWith("stored procedure"));

    // A cut argument name fails its own procedure alone.
    restart();
    script["SQLProcedureColumnsW"] = [](void* handle, const Call&) {
        return deliver(handle, "SELECT 'APP', NULL, 'A_B', REPEAT('x', 70000), 1, 4, '', 10, 0, 0, 0, 0, 0, 0, 0, "
                               "0, 0, 1");
    };
    EXPECT_FAILS(procedure(u"A_B"), std::runtime_error,
                 "StoredProcLibrary: An argument name of A_B is longer than the driver allows");
    script.clear();
    EXPECT_EQ(procedure(std::u16string(43, u'€'))->invoke(), 0);
}

TEST_F(Library, ANameOrTextEndsWhereItsOwnRowDoes) {
    // A driver that writes no terminator after a text, so that one shorter than the row before leaves the rest of
    // that in the buffer.
    script["SQLFetch"] = [](void* handle, const Call& real) {
        SQLHDESC row = nullptr;
        SQLSMALLINT columns = 0;
        SQLGetStmtAttr(handle, SQL_ATTR_APP_ROW_DESC, &row, 0, nullptr);
        SQLGetDescField(row, 0, SQL_DESC_COUNT, &columns, 0, nullptr);
        std::vector<std::tuple<char*, SQLLEN*, std::size_t, std::string>> texts;
        for (SQLSMALLINT column = 1; column <= columns; ++column) {
            SQLSMALLINT type = 0;
            SQLPOINTER data = nullptr, indicator = nullptr;
            SQLLEN bytes = 0;
            SQLGetDescField(row, column, SQL_DESC_CONCISE_TYPE, &type, 0, nullptr);
            SQLGetDescField(row, column, SQL_DESC_DATA_PTR, &data, 0, nullptr);
            SQLGetDescField(row, column, SQL_DESC_INDICATOR_PTR, &indicator, 0, nullptr);
            SQLGetDescField(row, column, SQL_DESC_OCTET_LENGTH, &bytes, 0, nullptr);
            if (data && (type == SQL_C_CHAR || type == SQL_C_WCHAR))
                texts.emplace_back(static_cast<char*>(data), static_cast<SQLLEN*>(indicator),
                                   type == SQL_C_CHAR ? 1 : 2, std::string(static_cast<char*>(data), bytes));
        }
        const Code code = real();
        for (const auto& [data, indicator, terminator, before] : texts)
            if (*indicator >= 0 && static_cast<std::size_t>(*indicator) + terminator <= before.size())
                std::memcpy(data + *indicator, before.data() + *indicator, terminator);
        return code;
    };
    script["SQLProceduresW"] = [](void* handle, const Call&) {
        return deliver(handle, "SELECT 'APP', NULL, 'A_B_OR_MORE', 0, 0, 0, '', 1 UNION ALL "
                               "SELECT 'APP', NULL, 'A_B', 0, 0, 0, '', 1");
    };
    script["SQLExecDirect"] = [](void* handle, const Call&) {
        return deliver(handle, "SELECT 'A_B_OR_MORE', 'APP.`A_B_OR_MORE`' UNION ALL SELECT 'A_B', 'APP.`A_B`'");
    };
    const Ref<StoredProc> found = procedure(u"A_B");
    EXPECT_THAT(argumentsOf(found), ElementsAre(u"MINE", u"RESULT", u"STATUS"));
    found->setArgument(u"MINE", short{5});
    EXPECT_EQ(found->invoke(), 5);
}

TEST_F(Library, OnlyProceduresAreListedAndOneThatSharesAFunctionsNameFailsAlone) {
    EXPECT_FAILS(procedure(u"F_ONLY"), std::runtime_error, "Failed to find F_ONLY stored procedure");
    // The catalogue gives the arguments of the function P_STATUS too, with nothing to tell them apart.
    EXPECT_FAILS(
        procedure(u"P_STATUS"), std::runtime_error,
        "StoredProcLibrary: The arguments of the P_STATUS stored procedure cannot be told from those of the "
        "function of the same name");
    EXPECT_EQ(procedure(u"A_B")->invoke(), 0);

    // A driver may tell neither, with NULL or with 0.
    restart();
    script["SQLProceduresW"] = [](void* handle, const Call&) {
        return deliver(handle, "SELECT 'APP', NULL, 'A_B', 0, 0, 0, '', NULL UNION ALL "
                               "SELECT 'APP', NULL, 'AXB', 0, 0, 0, '', 0");
    };
    EXPECT_EQ(procedure(u"A_B")->invoke(), 0);
    EXPECT_EQ(procedure(u"AXB")->invoke(), 0);
}

TEST_F(Library, AFunctionOfAProceduresNameIsNoticedWhenItIsMadeOrDroppedLater) {
    sql("CREATE OR REPLACE PROCEDURE TWINNED(IN A INT, OUT RESULT INT, OUT STATUS INT) SET RESULT = A, STATUS = 0");
    sql("INSERT INTO SYSIBM.SYSPROCEDURES VALUES ('TWINNED', 'APP.TWINNED')");
    const std::string refused =
        "StoredProcLibrary: The arguments of the TWINNED stored procedure cannot be told from those of the function "
        "of the same name";
    const Ref<StoredProc> held = procedure(u"TWINNED");
    held->setArgument(u"A", 3);
    EXPECT_EQ(held->invoke(), 3);

    // Its descriptions stand until a reconnection, and are right; read again, they would hold the function's too.
    sql("CREATE FUNCTION TWINNED(X INT) RETURNS INT RETURN X");
    EXPECT_EQ(held->invoke(), 3);
    EXPECT_THROW(procedure(u"forces a reconnection"), std::runtime_error);
    EXPECT_FAILS(held->invoke(), std::runtime_error, refused);
    EXPECT_FAILS(procedure(u"TWINNED"), std::runtime_error, refused);

    // A function that the first reading of the catalogue found keeps the procedure from use only while it is there.
    restart();
    EXPECT_FAILS(procedure(u"TWINNED"), std::runtime_error, refused);
    sql("DROP FUNCTION TWINNED");
    const Ref<StoredProc> found = procedure(u"TWINNED");
    found->setArgument(u"A", 4);
    EXPECT_EQ(found->invoke(), 4);
    sql("DROP PROCEDURE TWINNED; DELETE FROM SYSIBM.SYSPROCEDURES WHERE PROCNAME = 'TWINNED'");
}

TEST_F(Library, TheTextUnderWhichAProcedureIsCalledIsFoundUnderItsNameInAnotherCase) {
    // As the database compares names.
    sql("UPDATE SYSIBM.SYSPROCEDURES SET PROCNAME = 'o''brien' WHERE PROCNAME = 'O''BRIEN'");
    EXPECT_EQ(procedure(u"O'BRIEN")->invoke(), 7);
    sql("UPDATE SYSIBM.SYSPROCEDURES SET PROCNAME = 'O''BRIEN' WHERE PROCNAME = 'o''brien'");
}

TEST_F(Library, ADroppedProcedureIsNotFoundUntilItIsCreatedAgain) {
    procedure(u"A_B");
    const std::string create =
        "CREATE PROCEDURE REDEPLOYED(IN A SMALLINT, OUT RESULT INT, OUT STATUS INT) SET RESULT = A, STATUS = 0";
    sql("DROP PROCEDURE REDEPLOYED");
    EXPECT_FAILS(procedure(u"REDEPLOYED"), std::runtime_error, "Failed to find REDEPLOYED stored procedure");
    sql(create);
    const Ref<StoredProc> redeployed = procedure(u"REDEPLOYED");
    redeployed->setArgument(u"A", short{4});
    EXPECT_EQ(redeployed->invoke(), 4);
}

TEST_F(Library, ANameIsLookedForAsItselfAndNotAsAPattern) {
    // The driver's escape is the backslash; `_` matches any one character.
    const std::pair<const char16_t*, std::vector<std::u16string>> names[] = {
        {u"ONE\\SLASH", {u"A", u"RESULT", u"STATUS"}},
        {u"A_B", {u"MINE", u"RESULT", u"STATUS"}},
    };
    for (const auto& [name, arguments] : names) {
        const Ref<StoredProc> found = procedure(name);
        EXPECT_THAT(argumentsOf(found), testing::ElementsAreArray(arguments)) << testing::PrintToString(name);
        found->setArgument(arguments[0], short{6});
        EXPECT_EQ(found->invoke(), 6);
    }
    EXPECT_EQ(callCount["SQLProcedureColumnsW"], 2);
}

TEST_F(Library, NamesBeyondAsciiAreFoundByTheirCharactersThroughEveryCharacterSet) {
    // The data sources of scripts/with-database differ in their Charset alone. Without one, the driver takes the
    // character set of the locale, which in the C locale, as a service manager starts a process, is latin1.
    struct Source {
        const char16_t* name;
        const char* locale;
        bool holdsAnyCharacter;
    };
    const Source sources[] = {{u"ravelin", "C.UTF-8", true},
                              {u"ravelin-utf8", "C.UTF-8", true},
                              {u"ravelin-latin1", "C.UTF-8", false},
                              {u"ravelin-default", "C", false},
                              {u"ravelin-default", "C.UTF-8", true}};
    const std::pair<std::u16string, std::u16string> names[] = {
        {u"A_B", u"MINE"},
        {u"MÜNZE", u"GRÖSSE"},
        {u"CAFÉ", u"CRÈME"},
        {u"PRIX€", u"€"},
        {std::u16string(64, u'€'), std::u16string(64, u'€')},
        // The driver counts a unit from U+00D8 to U+00DB as half of a surrogate pair.
        {u"SØNDAG", u"A"},
        {u"ØRN", u"A"},
        {u"BRÛLÉ", u"A"},
        {u"ÑANDÚ", u"ØSTER"},
        {u"ÿÿ", u"ÿ"},
    };
    // The driver reads the locale as it connects.
    struct Locale {
        bool wasSet = std::getenv("LC_ALL") != nullptr;
        std::string kept = wasSet ? std::getenv("LC_ALL") : "";
        ~Locale() { wasSet ? ::setenv("LC_ALL", kept.c_str(), 1) : ::unsetenv("LC_ALL"); }
    } const restored;
    for (const auto& [source, sourceLocale, holdsAnyCharacter] : sources) {
        restart();
        set(u"DBServer", std::u16string(source));
        ::setenv("LC_ALL", sourceLocale, 1);
        short value = 0;
        for (const auto& [name, argument] : names) {
            const Ref<StoredProc> found = procedure(name);
            EXPECT_EQ(found->getName(), name);
            EXPECT_THAT(argumentsOf(found), ElementsAre(argument, u"RESULT", u"STATUS"));
            found->setArgument(argument, ++value);
            EXPECT_EQ(found->invoke(), value) << encodeUtf8(source) << " " << encodeUtf8(name);
        }
        // A name that the character set lacks costs its own procedure alone, also where another comes as the same.
        for (const std::u16string name : {u"日本", u"中国"})
            if (holdsAnyCharacter) {
                procedure(name)->setArgument(u"A", short{1});
                EXPECT_EQ(procedure(name)->invoke(), 1);
            } else {
                EXPECT_FAILS(procedure(name), std::runtime_error, "Failed to find ?? stored procedure");
            }
    }
}

TEST_F(Library, ANameIsFoundAsTheCatalogueHoldsItOrByItsUpperCase) {
    // The catalogue holds ÿÿ in lower case, and the rest in upper case.
    const std::tuple<std::u16string, std::u16string, std::u16string> names[] = {
        {u"a_b", u"mine", u"A_B"},  {u"café", u"crème", u"CAFÉ"}, {u"Münze", u"grösse", u"MÜNZE"},
        {u"prix€", u"€", u"PRIX€"}, {u"ÿÿ", u"ÿ", u"ÿÿ"},         {u"ñandú", u"øster", u"ÑANDÚ"},
    };
    for (const auto& [name, argument, catalogued] : names) {
        const Ref<StoredProc> found = procedure(name);
        EXPECT_EQ(found->getName(), catalogued);
        found->setArgument(argument, short{9});
        EXPECT_EQ(found->invoke(), 9) << testing::PrintToString(name);
    }
    EXPECT_FAILS(procedure(u"ŸŸ"), std::runtime_error, "Failed to find \x9F\x9F stored procedure");
    EXPECT_FAILS(procedure(u"ÿÿ")->setArgument(u"Ÿ", short{1}), std::logic_error,
                 "Stored Procedure:\xFF\xFF, argument '\x9F' not found");
    EXPECT_FAILS(procedure(u"PRIX€")->setArgument(u"€€", short{1}), std::logic_error,
                 "Stored Procedure:PRIX\x80, argument '\x80\x80' not found");
}

TEST_F(Library, DescriptionsMayArriveInAnyOrderAndWithNulls) {
    const auto row = [](const std::string& schema, const std::string& name, const std::string& scale,
                        const std::string& ordinal) {
        return "SELECT 'APP', " + schema + ", 'A_B', " + name + ", 1, 4, '', 10, 0, " + scale +
               ", 0, 0, 0, 0, 0, 0, 0, " + ordinal;
    };
    script["SQLProcedureColumnsW"] = [&](void* handle, const Call&) {
        return deliver(handle, row("NULL", "'THIRD'", "5", "3") + " UNION ALL " + row("NULL", "NULL", "NULL", "2") +
                                   " UNION ALL " + row("'ELSEWHERE'", "'FOREIGN'", "0", "1") + " UNION ALL " +
                                   row("NULL", "'FIRST'", "0", "1"));
    };
    const Ref<StoredProc> found = procedure(u"A_B");
    EXPECT_THAT(argumentsOf(found), ElementsAre(u"FIRST", u"", u"THIRD"));
    EXPECT_EQ(dynamic_cast<StoredProcImpl&>(*found).argumentAt(1)->getScale(), 0);
}

TEST_F(Library, ATextIsMeasuredInTheBytesThatTheCatalogueGivesForItsCharacters) {
    // A VARCHAR(5), with this octet length in the catalogue.
    const auto varchar5 = [this](const std::string& octets) {
        restart();
        script["SQLProcedureColumnsW"] = [octets](void* handle, const Call&) {
            return deliver(handle, "SELECT 'APP', NULL, 'A_B', 'V', 1, 12, '', 5, 0, NULL, 0, 0, 0, 0, 0, 0, " +
                                       octets + ", 1");
        };
        return procedure(u"A_B");
    };
    const std::string tooLong = "Input string  exceeds V argument length of5";

    // The octet length, the conversion of wide text, a text and whether it fits.
    const std::tuple<const char*, std::u16string, std::u16string, bool> cases[] = {
        // Up to four bytes to a character.
        {"20", u"UTF8", u"ééééé", true},
        {"20", u"UTF8", u"abcdef", false},
        // A catalogue that counts bytes keeps the length as it was.
        {"5", u"UTF8", u"abcd", true},
        {"5", u"UTF8", u"abcde", false},
        // None given: as many bytes as the widest character of the conversion.
        {"NULL", u"UTF8", u"€€€€€", true},
        {"NULL", u"UTF8", u"€€€€€€", false},
        {"NULL", u"", u"éééé", true},
        {"NULL", u"", u"ééééé", false},
    };
    for (const auto& [octets, conversion, text, fits] : cases) {
        set(u"Stored Proc Conversion", conversion);
        const Ref<StoredProc> found = varchar5(octets);
        if (fits)
            EXPECT_TRUE(found->setArgument(u"V", text)) << octets << testing::PrintToString(text);
        else
            EXPECT_FAILS(found->setArgument(u"V", text), std::runtime_error, tooLong)
                << octets << testing::PrintToString(text);
    }

    // Text that is no UTF-8 has a character to each byte.
    EXPECT_TRUE(varchar5("20")->setArgument(u"V", "abc\x80\xB0"s));
    EXPECT_FAILS(varchar5("20")->setArgument(u"V", "abcd\x80\xB0"s), std::runtime_error, tooLong);

    // Without the setting a procedure is still found, and keeps the bytes that it always had.
    Configuration::instance()->deleteValue({}, u"Stored Proc Conversion");
    EXPECT_TRUE(varchar5("NULL")->setArgument(u"V", "abcd"s));
    EXPECT_FAILS(varchar5("NULL")->setArgument(u"V", "abcde"s), std::runtime_error, tooLong);
}

TEST_F(Library, AReloadReplacesDescriptionsAndKeepsValuesWhereTheyAreUnchanged) {
    sql("CREATE PROCEDURE CHANGING(IN KEPT INT, IN WIDENED INT, IN DROPPED INT) DO 0");
    const Ref<StoredProc> changing = procedure(u"CHANGING");
    changing->setArgument(u"KEPT", 1);
    changing->setArgument(u"WIDENED", 2);
    sql("CREATE OR REPLACE PROCEDURE CHANGING(IN WIDENED BIGINT, IN KEPT INT) DO 0");
    EXPECT_THROW(procedure(u"forces a reconnection"), std::runtime_error);

    EXPECT_THAT(argumentsOf(procedure(u"CHANGING")), ElementsAre(u"WIDENED", u"KEPT"));
    int kept = 0;
    std::int64_t widened = -1;
    changing->getArgument(u"KEPT", kept);
    changing->getArgument(u"WIDENED", widened);
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(widened, 0);
    sql("DROP PROCEDURE CHANGING");
}

TEST_F(Library, AHeldProcedureIsDescribedAgainBeforeEachAttemptThatFollowsAReconnection) {
    const auto create = [](const std::string& arguments) {
        sql("CREATE OR REPLACE PROCEDURE SWAPPING(" + arguments +
            ", OUT RESULT INT, OUT STATUS INT) SET RESULT = 10 * A + B, STATUS = 0");
    };
    create("IN A INT, IN B INT");
    sql("INSERT INTO SYSIBM.SYSPROCEDURES VALUES ('SWAPPING', 'APP.SWAPPING')");
    const Ref<StoredProc> held = procedure(u"SWAPPING");
    held->setArgument(u"A", 1);
    held->setArgument(u"B", 2);
    EXPECT_EQ(held->invoke(), 12);

    // Dropped, it fails and reconnects; made again with its arguments the other way round, it gets each by name.
    sql("DROP PROCEDURE SWAPPING");
    EXPECT_FAILS(held->invoke(), std::runtime_error, EndsWith("PROCEDURE APP.SWAPPING does not exist'."));
    create("IN B INT, IN A INT");
    EXPECT_EQ(held->invoke(), 12);

    // So does the repeat that follows the reconnection of a failed attempt, when it was made again in between, even
    // after a lookup that read the descriptions as they were.
    EXPECT_EQ(procedure(u"SWAPPING").data(), held.data());
    int executions = 0;
    script["SQLExecute"] = [&](void*, const Call& real) {
        if (executions++ > 0)
            return real();
        sql("DROP PROCEDURE SWAPPING");
        const Code code = real();
        create("IN A INT, IN B INT");
        return code;
    };
    EXPECT_EQ(held->invoke(), 12);
    EXPECT_EQ(executions, 2);
    script.clear();

    // A repeat that finds it gone does not call it with the arguments that it had, which one made again meanwhile
    // would take in other places, and the call fails as its first attempt did.
    sql("DROP PROCEDURE SWAPPING");
    script["SQLProcedureColumnsW"] = [&](void*, const Call& real) {
        const Code code = real();
        create("IN B INT, IN A INT");
        return code;
    };
    EXPECT_FAILS(held->invoke(), std::runtime_error, EndsWith("PROCEDURE APP.SWAPPING does not exist'."));
    script.clear();
    EXPECT_EQ(held->invoke(), 12);
    sql("DROP PROCEDURE SWAPPING; DELETE FROM SYSIBM.SYSPROCEDURES WHERE PROCNAME = 'SWAPPING'");
}

TEST_F(Library, CredentialsMayBeEncryptedAndAreNeverShown) {
    Cryptography::CornedBeef& crypto = Cryptography::CornedBeef::theInstance();
    set(u"DBServer", crypto.encrypt(u"ravelin"s));
    set(u"DBUID", crypto.encrypt(u"APP"s));
    set(u"DBPWD", crypto.encrypt(u"wrong-password"s));
    EXPECT_FAILS(procedure(u"A_B"), std::runtime_error,
                 AllOf(StartsWith("StoredProcLibrary: Failed to connect to database (rc=-1)\r\n"),
                       HasSubstr("Access denied"), Not(HasSubstr("wrong-password"))));

    Configuration::instance()->deleteValue(u"DBPWD");
    EXPECT_FAILS(procedure(u"A_B"), std::runtime_error, "StoredProcLibrary: Failed to find database information");

    set(u"DBPWD", crypto.encrypt(u"not-a-secret"s));
    EXPECT_TRUE(procedure(u"A_B"));
    set(u"StoredProc Mode", 1);
    EXPECT_FAILS(procedure(u"A_B"), std::runtime_error, "StoredProcFactory: Unrecognized mode");
}

TEST_F(Library, CredentialsReachTheDriverAsTheyStand) {
    // They travel in a connection string, where `;`, `=` and braces would otherwise end them or add to them, and
    // where the driver drops blanks at the ends of a value.
    for (const char* password : {"a;b}c{d=e", " a;b} "}) {
        restart();
        sql("CREATE OR REPLACE USER ODD@localhost IDENTIFIED BY '"s + password +
            "'; GRANT ALL ON *.* TO ODD@localhost");
        set(u"DBUID", u"ODD"s);
        set(u"DBPWD", widenLatin1(password));
        EXPECT_EQ(procedure(u"o'brien")->invoke(), 7) << password;
    }

    restart();
    set(u"DBUID", u"APP"s);
    set(u"DBPWD", u"wrong;PWD=not-a-secret"s);
    EXPECT_FAILS(procedure(u"A_B"), std::runtime_error, HasSubstr("Access denied"));
    sql("DROP USER ODD@localhost");
}

TEST_F(Library, EveryFailingStepOfTheFirstUseIsNamed) {
    const std::tuple<const char*, int, Code, std::string> steps[] = {
        {"SQLAllocHandle", 1, Odbc::Error, "allocate handle"},
        {"SQLSetEnvAttr", 1, Odbc::Error, "set environment variable"},
        {"SQLAllocHandle", 2, Odbc::Error, "allocate handle"},
        {"SQLDriverConnect", 1, Odbc::SuccessWithInfo, "connect to database"},
        {"SQLSetConnectAttr", 1, Odbc::Error, "set connection variable"},
        {"SQLAllocHandle", 3, Odbc::Error, "set allocate handle"},
        {"SQLAllocHandle", 4, Odbc::Error, "allocate statement handle for loading procedures"},
        {"SQLProceduresW", 1, Odbc::Error, "get list of stored procedures"},
        {"SQLBindCol", 1, Odbc::Error, "bind procedure name column"},
        {"SQLBindCol", 4, Odbc::Error, "bind procedure type column"},
        {"SQLFetch", 3, Odbc::Error, "get list of stored procedures"},
        {"SQLFetch", 3, Odbc::SuccessWithInfo, "get list of stored procedures"},
        {"SQLFreeStmt", 1, Odbc::Error, "unbind statement handle"},
        {"SQLFreeStmt", 2, Odbc::Error, "reset handle parameters"},
        {"SQLFreeStmt", 3, Odbc::Error, "close statement"},
        {"SQLExecDirect", 1, Odbc::Error, "execute SQL Direct command"},
        {"SQLFreeHandle", 1, Odbc::Error, "free storedproc load statement handle"},
    };
    for (const auto& [function, nth, code, what] : steps) {
        script.clear();
        failFrom(function, nth, code);
        EXPECT_FAILS(procedure(u"A_B"), std::runtime_error,
                     "StoredProcLibrary: Failed to " + what + " (rc=" + std::to_string(code) + ")");
    }

    script.clear();
    script["SQLProceduresW"] = [](void* handle, const Call&) {
        return deliver(handle,
                       "SELECT 1, 'APP', 'TWIN', 0, 0, 0, '', 1 UNION ALL SELECT 2, 'APP', 'TWIN', 0, 0, 0, '', 1");
    };
    EXPECT_FAILS(procedure(u"A_B"), std::runtime_error,
                 "StoredProcLibrary: Duplicate stored procedure name 'TWIN'");
}

TEST_F(Library, TheCatalogueHoldsOnlyTheUsersSchema) {
    // To the driver the schema is a pattern, it may keep its own case, and a database without schemas leaves the
    // column empty.
    script["SQLProceduresW"] = [](void* handle, const Call&) {
        return deliver(handle, "SELECT NULL, 'APP', 'A_B', 0, 0, 0, '', 1 UNION ALL "
                               "SELECT NULL, 'OTHER', 'A_B', 0, 0, 0, '', 1 UNION ALL "
                               "SELECT NULL, 'APPS', 'THEIRS', 0, 0, 0, '', 1 UNION ALL "
                               "SELECT 'APP', NULL, 'AXB', 0, 0, 0, '', 1 UNION ALL "
                               "SELECT NULL, 'app', 'LOWER', 0, 0, 0, '', 1");
    };
    // Each finds its argument among these by its catalogue and schema.
    script["SQLProcedureColumnsW"] = [](void* handle, const Call&) {
        const auto row = [](const std::string& owner, const std::string& name) {
            return "SELECT " + owner + ", '" + name + "', 'X', 1, 4, '', 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1";
        };
        return deliver(handle, row("NULL, 'APP'", "A_B") + " UNION ALL " + row("'APP', NULL", "AXB") +
                                   " UNION ALL " + row("NULL, 'app'", "LOWER"));
    };
    EXPECT_TRUE(procedure(u"A_B"));
    EXPECT_TRUE(procedure(u"AXB"));
    EXPECT_TRUE(procedure(u"LOWER"));
    EXPECT_FAILS(procedure(u"THEIRS"), std::runtime_error, "Failed to find THEIRS stored procedure");
}

TEST_F(Library, AFailedLoadOfArgumentsIsAnErrorAndIsTriedAgain) {
    procedure(u"AXB");
    const std::tuple<std::string, int, Code, std::string> steps[] = {
        {"SQLProcedureColumnsW", 1, Odbc::Error, "argument information for A_B stored procedure."},
        {"SQLBindCol", 1, Odbc::Error, "bind argument name column (rc=-1)"},
        {"SQLBindCol", 2, Odbc::Error, "bind argument mode column (rc=-1)"},
        {"SQLBindCol", 3, Odbc::Error, "bind argument type column (rc=-1)"},
        {"SQLBindCol", 4, Odbc::Error, "bind argument length column (rc=-1)"},
        {"SQLBindCol", 5, Odbc::Error, "bind argument scale column (rc=-1)"},
        {"SQLBindCol", 6, Odbc::Error, "bind argument number column (rc=-1)"},
        {"SQLBindCol", 7, Odbc::Error, "bind argument octet length column (rc=-1)"},
        {"SQLFetch", 1, Odbc::Error, "fetch argument information (rc=-1)"},
        {"SQLFetch", 1, Odbc::SuccessWithInfo, "fetch argument information (rc=1)"}};
    for (const auto& [function, nth, code, what] : steps) {
        failFrom(function, nth, code);
        // The attempt after the reconnection counts its calls anew.
        script.try_emplace("SQLProcedureColumnsW", [this, failing = function](void*, const Call& real) {
            callCount[failing] = 0;
            return real();
        });
        EXPECT_FAILS(procedure(u"A_B"), std::runtime_error, "StoredProcLibrary: Failed to " + what);
        // Once before the reconnection and once after it, the statement was unbound, reset and closed.
        EXPECT_EQ(callCount["SQLFreeStmt"], 6);
        script.clear();
    }
    EXPECT_EQ(argumentsOf(procedure(u"A_B")).size(), 3U);
}

TEST_F(Library, RecoversFromALostConnectionAndLogsTheLostCommit) {
    const Ref<StoredProc> held = procedure(u"A_B");
    held->setArgument(u"MINE", short{3});
    EXPECT_EQ(held->invoke(), 3);
    killConnections();
    EXPECT_EQ(held->invoke(), 3);
    EXPECT_THAT(logEntries(), ElementsAre(HasSubstr("StoredProcLibrary: Failed to commit (rc=-1)")));

    killConnections();
    failFrom("SQLDriverConnect", 1);
    EXPECT_FAILS(held->invoke(), std::runtime_error, StartsWith("StoredProcLibrary: Failed to connect"));
    script.clear();
    EXPECT_EQ(procedure(u"A_B")->invoke(), 3);

    logEntries();
    killConnections();
    restart();
    EXPECT_THAT(logEntries(), ElementsAre(HasSubstr("Failed to commit")));
}
