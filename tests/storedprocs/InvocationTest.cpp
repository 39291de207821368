/*
 * Runs the library's invoke() against the live test server and checks what comes back, how often a
 * procedure really ran and what was committed. Values set through setArgument are bound at
 * invoke() and outputs are read afterwards with getArgument. Many procedures leave a note in
 * CALLS, so recordedCalls() tells how many attempts reached the database, and an empty answer that
 * none did. Entries in script replace single ODBC functions to force failures that the server
 * would not produce by itself. Procedure objects are shared by name within a test, so values set
 * or received by one call can still be there in the next.
 */
#include "platform/Encodings.h"
#include "storedprocs/Database.h"
#include "storedprocs/Session.h"
#include "support/Objects.h"

#include <chrono>

#include <sys/resource.h>

using namespace StoredProcs;
namespace Odbc = Host::Odbc;

namespace {

template <class T>
T get(const Ref<StoredProc>& procedure, const std::u16string& name) {
    T value{};
    procedure->getArgument(name, value);
    return value;
}

// Collects expectations in send() and runs them in invokeAndCheck(), because the values to compare
// exist only after the call.
class Invocation : public Database {
protected:
    // Sends two values through the three arguments of one type.
    template <class T>
    void send(const Ref<StoredProc>& procedure, const std::u16string& name, T input, T both) {
        // The procedure crosses the two values: the input comes back in _BOTH and the old _BOTH
        // comes back in _OUT. For S, -32768 goes into S and 32767 into S_BOTH; afterwards S_BOTH
        // must be -32768 and S_OUT 32767. A _BOTH that merely kept its value would be noticed.
        procedure->setArgument(name, input);
        procedure->setArgument(name + u"_BOTH", both);
        // Captured by copy, since the check runs after send() has returned and its parameters are
        // gone.
        m_checks.push_back([=] {
            EXPECT_TRUE(get<T>(procedure, name + u"_BOTH") == input) << testing::PrintToString(name);
            EXPECT_TRUE(get<T>(procedure, name + u"_OUT") == both) << testing::PrintToString(name);
        });
    }

    void invokeAndCheck(const Ref<StoredProc>& procedure) {
        EXPECT_EQ(procedure->invoke(), 5);
        // Empties the list as it takes it, so that a second round on the same procedure is not
        // held to the values of the first.
        for (const auto& check : std::exchange(m_checks, {}))
            check();
    }

    // NOTE and N together make up the record "note1" in CALLS, one for each time that the
    // procedure runs. HOW chooses how it behaves.
    static Ref<StoredProc> act(const std::string& how) {
        Ref<StoredProc> act = procedure(u"ACT");
        act->setArgument(u"HOW", how);
        act->setArgument(u"NOTE", "note"s);
        act->setArgument(u"N", 1);
        return act;
    }

private:
    std::vector<std::function<void()>> m_checks;
};

long peakKilobytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // Linux gives this in kilobytes, as the highest value so far. It never falls, so a difference
    // shows only growth beyond the earlier peak.
    return usage.ru_maxrss;
}

} // namespace

TEST_F(Invocation, NumbersTravelInEachDirection) {
    const Ref<StoredProc> numbers = procedure(u"NUMBERS");
    send<short>(numbers, u"S", -32768, 32767);
    send<int>(numbers, u"I", INT32_MIN, INT32_MAX);
    send<std::int64_t>(numbers, u"B", INT64_MIN, INT64_MAX);
    // The comparison is exact. Both floats have an exact binary form, while 0.1 below has none and
    // must keep every bit of its nearest double.
    send<float>(numbers, u"R", -0.5F, 1e10F);
    send<double>(numbers, u"D", 0.1, -1e300);
    invokeAndCheck(numbers);

    const Ref<StoredProc> decimals = procedure(u"DECIMALS");
    EXPECT_EQ(decimals->invoke(), 0);
    EXPECT_EQ(decimals->invoke(), 125);
}

TEST_F(Invocation, TextsAndDatesTravelInEachDirection) {
    const Ref<StoredProc> texts = procedure(u"TEXTS");
    // An empty text has to arrive as an empty text, and the comparison would also notice padding
    // blanks.
    send(texts, u"C", "1234567"s, ""s);
    send(texts, u"V", u"it's €"s, u"something longer"s);
    send(texts, u"D", "2005-03-04"s, "1999-12-31"s);
    send(texts, u"T", "05:06:07"s, "23:59:59"s);
    send(texts, u"S", "2005-03-04 05:06:07"s, "1999-12-31 23:59:59"s);
    invokeAndCheck(texts);
}

TEST_F(Invocation, ATextHoldsAsManyCharactersAsItsColumnDeclares) {
    const Ref<StoredProc> characters = procedure(u"CHARACTERS");
    characters->setArgument(u"V", u"ééééé"s);
    EXPECT_EQ(characters->invoke(), 5);
    EXPECT_EQ(get<std::u16string>(characters, u"V_OUT"), u"ééé");
    // Five characters in 15 bytes of UTF-8 fit, while the six bytes of "abcdef" below are refused:
    // the limit counts characters. The refusal comes from setArgument, before any call.
    characters->setArgument(u"V", "€€€€€"s);
    EXPECT_EQ(characters->invoke(), 5);

    EXPECT_FAILS(characters->setArgument(u"V", u"éééééé"s), std::runtime_error,
                 "Input string  exceeds V argument length of5");
    EXPECT_FAILS(characters->setArgument(u"V", "abcdef"s), std::runtime_error,
                 "Input string  exceeds V argument length of5");
}

TEST_F(Invocation, LargeObjectsTravelWithoutTheirDeclaredLengthBeingTouched) {
    const Ref<StoredProc> large = procedure(u"LARGE");
    EXPECT_EQ(large->argumentType(u"C"), 2);
    EXPECT_EQ(large->argumentType(u"B_OUT"), 22);
    // The limit below is 1 << 20 kilobytes, or 1 GiB, against texts of 1 MiB each. Buffers touched
    // to their full declared length would exceed it.
    const long before = peakKilobytes();
    send(large, u"C", std::string(1 << 20, 'a'), std::string(1 << 20, 'b'));
    // The s suffix keeps the zero bytes: these are five bytes and two, and neither may end at a
    // terminator.
    send(large, u"B", "\0in\xFF\0"s, "\0\0"s);
    invokeAndCheck(large);
    // Generous, because a sanitizer keeps a byte of its own for every eight.
    EXPECT_LT(peakKilobytes() - before, 1 << 20);

    // The swap has to shrink B_BOTH from "x" to nothing, so a length left over from before would
    // show.
    send(large, u"B", ""s, "x"s);
    invokeAndCheck(large);
}

TEST_F(Invocation, AnOutputThatNeedsMoreAddressSpaceThanThereIsFailsBeforeTheFirstAttempt) {
    EXPECT_TRUE(runWithSpareAddressSpace(std::size_t{1} << 30, [] {
        // Leaves uncommitted work on the connection. A reconnection would commit it, and the empty
        // record below rules that out.
        act("well")->invoke();
        EXPECT_FAILS(procedure(u"LONG_OUTPUT")->invoke(), std::runtime_error,
                     "Stored Procedure:LONG_OUTPUT. The C argument needs 2147483648 bytes of address space for its "
                     "output, more than the process can have");
    }));
    // Neither ran again, and nothing was committed on the way.
    EXPECT_EQ(recordedCalls(), "");

    // Without the limit the same call succeeds with a single character: the 2 GiB are for what the
    // argument may hold, not for what arrives.
    const Ref<StoredProc> large = procedure(u"LONG_OUTPUT");
    EXPECT_EQ(large->invoke(), 1);
    EXPECT_EQ(get<std::string>(large, u"C"), "x");
    EXPECT_EQ(recordedCalls(), "long");
}

TEST_F(Invocation, ADriverThatRunsOutOfMemoryForAnOutputKeepsTheCallWaitingOnlySoLong) {
    // The server ends a connection once it has been idle for that long; a driver that lost its place in the answer
    // waits for it at each attempt, unless it gives up first.
    constexpr int idleSeconds = 20;
    sql("SET GLOBAL max_allowed_packet = 1073741824, GLOBAL wait_timeout = " + std::to_string(idleSeconds));
    sql("CREATE OR REPLACE PROCEDURE HUGE(IN N INT, OUT C LONGTEXT, OUT RESULT INT, OUT STATUS INT) "
        "SET C = REPEAT('x', N), RESULT = LENGTH(C), STATUS = 0");
    // Maps the name that callers use to the text under which the procedure is called.
    sql("INSERT INTO SYSIBM.SYSPROCEDURES VALUES ('HUGE', 'APP.HUGE')");
    const auto serverWait = std::exchange(Session::s_serverWait, std::chrono::seconds(1));

    // The output's 2 GiB are there, and less than twice its 150 MB beyond them, which the driver needs.
    const auto start = std::chrono::steady_clock::now();
    // The output is 150 MiB, so the 256 MiB left over hold it once but not twice, which would take
    // 300.
    EXPECT_TRUE(runWithSpareAddressSpace((std::size_t{2} << 30) + (std::size_t{256} << 20), [] {
        const Ref<StoredProc> huge = procedure(u"HUGE");
        huge->setArgument(u"N", 150 << 20);
        EXPECT_FAILS(huge->invoke(), std::runtime_error,
                     StartsWith("Failed to execute the CLI call for the 'HUGE' stored procedure."));
    }));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(idleSeconds));

    // This static and the server's global settings outlive the test. The EXPECT macros carry on
    // after a failure, so the lines that restore them are still reached.
    Session::s_serverWait = serverWait;
    sql("SET GLOBAL max_allowed_packet = DEFAULT, GLOBAL wait_timeout = DEFAULT");
    sql("DROP PROCEDURE HUGE; DELETE FROM SYSIBM.SYSPROCEDURES WHERE PROCNAME = 'HUGE'");
}

TEST_F(Invocation, ADataSourceThatBoundsTheWaitForTheServerKeepsItsOwnBound) {
    // Its bound is 30 seconds, and the library's 1.
    sql("CREATE OR REPLACE PROCEDURE SLOW(OUT RESULT INT, OUT STATUS INT) SET RESULT = SLEEP(2) + 2, STATUS = 0");
    sql("INSERT INTO SYSIBM.SYSPROCEDURES VALUES ('SLOW', 'APP.SLOW')");
    const auto serverWait = std::exchange(Session::s_serverWait, std::chrono::seconds(1));
    set(u"DBServer", u"ravelin-timeouts"s);
    // SLEEP gives 0 when it is not interrupted, hence the result 2. The call lasts two seconds,
    // longer than the library's bound and well within the data source's.
    EXPECT_EQ(procedure(u"SLOW")->invoke(), 2);
    Session::s_serverWait = serverWait;
    sql("DROP PROCEDURE SLOW; DELETE FROM SYSIBM.SYSPROCEDURES WHERE PROCNAME = 'SLOW'");
}

TEST_F(Invocation, AnObjectIsSerialisedAndACompressedOutputExpanded) {
    const Registration<Person> registration("Person");
    const Ref<Person> bob = makeRef<Person>();
    const Ref<StoredProc> large = procedure(u"LARGE");
    large->setArgument(u"C", bob);
    large->setArgument(u"B", "ZipAug000000001d" + bytesFromHex("789ccb48cdc9c90700062c0215"));
    // Changed after setArgument and still seen in the output, so the object is serialised at
    // invoke() and not when it is set.
    bob->name = u"Böb";
    large->invoke();
    EXPECT_EQ(dynamic_cast<Person&>(*get<Ref<Serializable>>(large, u"C_BOTH")).name, u"Böb");
    EXPECT_EQ(get<std::u16string>(large, u"B_BOTH"), u"hello");
}

TEST_F(Invocation, OutputsArriveWholeEvenBehindRowsAndANullIsEmpty) {
    EXPECT_EQ(act("rows")->invoke(), 1);
    // A fresh lookup gives the same shared object, which still holds the output of the call above.
    EXPECT_EQ(get<std::string>(procedure(u"ACT"), u"WORD"), "abcde");

    // WORD held "abcde" until now, so an output that was merely left alone would fail the check.
    const Ref<StoredProc> nulls = act("null");
    EXPECT_EQ(nulls->invoke(), 0);
    EXPECT_EQ(get<std::string>(nulls, u"WORD"), "");
}

TEST_F(Invocation, WorkIsCommittedOnlyAtAReconnectionOrAtUnload) {
    act("well")->invoke();
    EXPECT_EQ(sql("SELECT COUNT(*) FROM CALLS"), "0");
    // The failed lookup reconnects and so commits the first note. The second stays invisible to
    // sql() until recordedCalls() restarts the library.
    EXPECT_THROW(procedure(u"forces a reconnection"), std::runtime_error);
    act("well")->invoke();
    EXPECT_EQ(sql("SELECT COUNT(*) FROM CALLS"), "1");
    EXPECT_EQ(recordedCalls(), "note1 note1");
}

TEST_F(Invocation, AFailureIsRepeatedWithTheCallersValues) {
    // Each attempt leaves a note: two for a bad status, three for a signalled error. The 1 in each
    // shows that a repeat starts from the caller's N again.
    EXPECT_FAILS(act("status")->invoke(), std::runtime_error, "Exception thrown in ACT stored procedure. (code=1)");
    EXPECT_EQ(recordedCalls(), "note1 note1");

    for (const char* how : {"signal", "rows, then signal"}) {
        EXPECT_FAILS(
            act(how)->invoke(), std::runtime_error,
            AllOf(StartsWith("Failed to execute the CLI call for the 'ACT' stored procedure.\tDescription = '"),
                  EndsWith("as ordered'.")));
        EXPECT_EQ(recordedCalls(), "note1 note1 note1") << how;
    }
}

TEST_F(Invocation, TheDatabasesDescriptionOfAFailureIsInTheCodePageOfTheNamesAroundIt) {
    // Looked up before the drop, because a lookup afterwards would fail and never reach the call.
    // In the expected text, \x80 is the euro sign in Windows-1252.
    const Ref<StoredProc> gone = procedure(u"GONE€");
    sql("DROP PROCEDURE `GONE€`");
    gone->setArgument(u"A", short{1});
    EXPECT_FAILS(
        gone->invoke(), std::runtime_error,
        AllOf(StartsWith("Failed to execute the CLI call for the 'GONE\x80' stored procedure.\tDescription = '"),
              EndsWith("PROCEDURE APP.GONE\x80 does not exist'.")));
}

TEST_F(Invocation, ALongDescriptionCutInsideACharacterIsInTheCodePageToo) {
    // Wherever the driver's prefix ends, one of these is cut inside an é, and so is none of the last text's.
    const Ref<StoredProc> shout = procedure(u"SHOUT");
    for (const char16_t* padding : {u"", u"x"}) {
        // In UTF-8 é is C3 A9, so one byte of padding moves the cut from between two characters to
        // inside one. A \xC3 in the message would be an unconverted remnant.
        shout->setArgument(u"WHAT", padding + std::u16string(150, u'é'));
        EXPECT_FAILS(
            shout->invoke(), std::runtime_error,
            AllOf(StartsWith("Failed to execute the CLI call for the 'SHOUT' stored procedure.\tDescription = '"),
                  EndsWith("\xE9\xE9'."), Not(HasSubstr("\xC3"))));
    }
}

TEST_F(Invocation, ACallThatWasCarriedOutIsNotRepeatedInVain) {
    // A catalogue that counts bytes, as one in a single-byte code page does, leaves WORD room for five bytes.
    script["SQLProcedureColumnsW"] = [](void* handle, const Call&) {
        // Values stand in the column order of SQLProcedureColumns. Modes 1, 2 and 4 are input,
        // input-output and output; types 12 and 4 are SQL_VARCHAR and SQL_INTEGER.
        return deliver(
            handle, "SELECT 'APP', NULL, 'ACT', PARAMETER_NAME, "
                    "CASE PARAMETER_MODE WHEN 'IN' THEN 1 WHEN 'INOUT' THEN 2 ELSE 4 END, "
                    "IF(DATA_TYPE = 'varchar', 12, 4), '', COALESCE(CHARACTER_MAXIMUM_LENGTH, 10), "
                    "0, 0, 0, 0, 0, 0, 0, 0, CHARACTER_MAXIMUM_LENGTH, ORDINAL_POSITION "
                    "FROM information_schema.PARAMETERS WHERE SPECIFIC_SCHEMA = 'APP' AND SPECIFIC_NAME = 'ACT'");
    };
    EXPECT_FAILS(act("wide")->invoke(), std::runtime_error,
                 "Stored Procedure:ACT. The output is too large for the WORD argument, length 5");
    EXPECT_EQ(recordedCalls(), "note1");
    script.clear();

    // Carries the call out and then reports SQL_SUCCESS_WITH_INFO in place of its own code. The
    // single note below shows that it was not repeated.
    script["SQLExecute"] = [](void*, const Call& real) { return real(), Odbc::SuccessWithInfo; };
    EXPECT_FAILS(act("well")->invoke(), std::runtime_error, StartsWith("Failed to execute the CLI call"));
    EXPECT_EQ(recordedCalls(), "note1");
}

TEST_F(Invocation, AProcedureThatCannotEndWithItsResultAndStatusIsNotCalled) {
    // One without arguments cannot be told from one that has been dropped.
    EXPECT_FAILS(procedure(u"NO_ARGUMENTS"), std::runtime_error, "Failed to find NO_ARGUMENTS stored procedure");
    for (const char16_t* name : {u"ONE_ARGUMENT", u"SMALL_RESULT"}) {
        EXPECT_FAILS(
            procedure(name)->invoke(), std::runtime_error,
            "Stored Procedure:" + narrowLatin1(name) +
                ". Its last two arguments are not the INTEGER result and status that every call ends with");
        EXPECT_EQ(recordedCalls(), "") << narrowLatin1(name);
    }
}

TEST_F(Invocation, AFailureBeforeTheExecutionIsTriedOnceMoreAndLeavesNothingBound) {
    const Ref<StoredProc> call = act("well");
    // The repeat fails at its first bind.
    const std::tuple<const char*, int, Code, std::string> steps[] = {
        {"SQLPrepare", 1, Odbc::Error, "Failed to prepare CLI call for ACT stored procedure. (Code=-1)"},
        {"SQLPrepare", 1, Odbc::SuccessWithInfo, "Failed to prepare CLI call for ACT stored procedure. (Code=1)"},
        {"SQLBindParameter", 3, Odbc::Error, "Failed to bind HOW argument for ACT stored procedure"},
        {"SQLBindParameter", 3, Odbc::SuccessWithInfo, "Failed to bind HOW argument for ACT stored procedure"},
    };
    for (const auto& [function, nth, code, message] : steps) {
        script.clear();
        // The count runs on across attempts: the first fails at its third bind, the repeat at its
        // first, and the message is that of the repeat.
        failFrom(function, nth, code);
        EXPECT_FAILS(call->invoke(), std::runtime_error, message);
        // One for each attempt. Unbinding, resetting and closing make three SQLFreeStmt calls, so
        // two attempts and two catalogue readings make the 12 below.
        EXPECT_EQ(callCount["SQLPrepare"], 2) << function;
        // And so are the two readings of the catalogue that describe the procedure again after the reconnection.
        EXPECT_EQ(callCount["SQLFreeStmt"], 12) << function;
    }

    script.clear();
    // Takes the values away, so that binding HOW now fails without any script.
    call->resetArguments();
    EXPECT_FAILS(call->invoke(), std::runtime_error, "Failed to bind HOW argument for ACT stored procedure");
    EXPECT_EQ(recordedCalls(), "");
}
