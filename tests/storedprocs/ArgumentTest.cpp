/*
 * Tests the arguments of a stored procedure, alone and within their procedure. A ProcArgImpl is
 * built from a description and then accepts or returns only values that suit its declared type. It
 * also tells a null value from an empty one, through the result of getValue. StoredProcImpl holds
 * the arguments in order, finds them by name and serializes objects into them.
 */
#include "storedprocs/StoredProcImpl.h"
#include "support/Objects.h"
#include "support/Sandbox.h"

using namespace StoredProcs;

namespace {

using Arguments = Sandbox;

ArgumentDescription described(short type, int length = 10, const std::u16string& name = u"ARG") {
    return {name, SQL_PARAM_INPUT, type, length, 0};
}

} // namespace

TEST_F(Arguments, TakeOnlyTheirOwnType) {
    ProcArgImpl number(described(SQL_INTEGER));
    std::string text;
    double real = 0;
    // The message quotes the condition in the code, so rewording that condition changes what
    // callers see.
    EXPECT_FAILS(number.setValue(short{1}), std::logic_error, "precondition m_type == SQL_SMALLINT not satisfied");
    EXPECT_FAILS(number.getValue(real), std::logic_error, "precondition m_type == SQL_DOUBLE not satisfied");
    EXPECT_FAILS(number.setValue("x"s), std::logic_error,
                 HasSubstr("SQL_VARCHAR || m_type == SQL_BLOB || m_type == SQL_CLOB || m_type == SQL_DATETIME"));
    EXPECT_FAILS(number.getValue(text), std::logic_error,
                 HasSubstr("SQL_VARCHAR || m_type == SQL_CLOB || m_type == SQL_BLOB || m_type == SQL_DATETIME"));
    EXPECT_THROW(ProcArgImpl(described(SQL_TIME)).setValue(makeRef<Person>()), std::logic_error);

    // Construction accepts an unsupported type; the error appears only when the argument is reset
    // or prepared for a call.
    ProcArgImpl unsupported(described(6));
    EXPECT_FAILS(unsupported.reset(), std::logic_error, "ARG argument has unknown type");
    EXPECT_FAILS(unsupported.beforeCall(), std::logic_error, "ARG: Unknown argument type");
    EXPECT_EQ(ProcArgImpl(described(SQL_NUMERIC)).beforeCall().valueType, Host::Odbc::ValueType::Double);
}

TEST_F(Arguments, ATextMustBeShorterInBytesThanTheDeclaredLength) {
    set(u"Stored Proc Conversion", u"UTF8"s);
    ProcArgImpl arg(described(SQL_VARCHAR));
    std::string text = "old";
    Ref<Serializable> object;
    // False means null, and the old text is cleared as well, so a caller who ignores the result
    // does not keep a stale value.
    EXPECT_FALSE(arg.getValue(text));
    EXPECT_EQ(text, "");
    EXPECT_FAILS(arg.getValue(object), std::logic_error,
                 "precondition (m_type == SQL_CHAR || m_type == SQL_VARCHAR || m_type == SQL_BLOB || m_type == "
                 "SQL_CLOB) && m_allocated not satisfied");

    // The literal is split because \0 followed by 67 would be read as one octal escape. Its nine
    // bytes, four digits, the NUL and four more, just fit below 10, and reading stops at the NUL.
    arg.setValue("1234\0"
                 "6789",
                 9);
    EXPECT_TRUE(arg.getValue(text));
    EXPECT_EQ(text, "1234");
    // Five characters, but two bytes each in UTF-8, and ten bytes are not shorter than ten.
    EXPECT_FAILS(arg.setValue(u"ééééé"s), std::runtime_error, "Input string  exceeds ARG argument length of10");
    // The refused text has replaced 1234 with an empty value, which is not null. Only reset makes
    // it null again.
    EXPECT_TRUE(arg.getValue(text));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(arg.getValue(object));
    arg.reset();
    EXPECT_FALSE(arg.getValue(text));
}

TEST_F(Arguments, AreFoundByTheirNameInUpperCase) {
    StoredProcImpl procedure(u"PROC", "");
    procedure.describeArguments({described(SQL_REAL, 4, u"R"), described(SQL_BLOB, 4, u"B"),
                                 described(SQL_DECIMAL, 4, u"D"), described(SQL_TIME, 4, u"T")});
    // These are the numbers by which callers know the types, and they differ from the SQL type
    // codes in the descriptions.
    EXPECT_THAT((std::vector<int>{procedure.argumentType(u"r"), procedure.argumentType(u"b"),
                                  procedure.argumentType(u"d"), procedure.argumentType(u"t")}),
                ElementsAre(0, 22, 6, 1));
    EXPECT_FAILS(procedure.setArgument(u"nope", 1), std::logic_error,
                 "Stored Procedure:PROC, argument 'nope' not found");
    EXPECT_FAILS(procedure.argumentMode(u"nope"), std::logic_error, "nope is not a valid argument name for PROC");

    // Inserted in front, this second T hides the one already there, because the search by name
    // takes the first match. The type changes from 1 to 2 until the argument is removed.
    procedure.addArgument(makeRef<ProcArgImpl>(described(SQL_CLOB, 4, u"T")), 0);
    EXPECT_EQ(procedure.argumentType(u"t"), 2);
    procedure.removeArgument(0);
    EXPECT_EQ(procedure.argumentAt(0)->getName(), u"R");
    // Four arguments are left, at positions 0 to 3.
    EXPECT_FAILS(procedure.argumentAt(4), std::logic_error,
                 "precondition position <= m_argVec.size() -1 not satisfied");

    float real = 0;
    procedure.setArgument(u"r", 1.5F);
    procedure.resetArguments();
    procedure.getArgument(u"r", real);
    EXPECT_EQ(real, 0);
}

TEST_F(Arguments, AnObjectThatDoesNotFitIsRefused) {
    const StoredProcImpl procedure(u"PROC", "");
    // The serialized Person is exactly 169 long, and an equal length is already too much: as with
    // texts, the content must be shorter than the declared length.
    ProcArgImpl tight(described(SQL_CLOB, 169));
    tight.setValue(makeRef<Person>());
    EXPECT_FAILS(
        procedure.serializeArgument(tight), std::runtime_error,
        "Stored Procedure:PROC. Serializable object, length 169, is too large for the ARG argument, length 169");
}
