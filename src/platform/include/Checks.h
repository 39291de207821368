#pragma once

#include "platform/include/ErrorMsg.h"

// Checks are always active. The condition's text goes into the message and callers match on it, so its spelling,
// blanks included, must not be tidied.
//
// The first three throw std::logic_error, PARAMETER_TEST throws std::invalid_argument.
#define PRECONDITION(condition) PRECONDITION_AS(#condition, condition)
#define POSTCONDITION(condition)                                                                                   \
    RAVELIN_CHECK(condition, brokenContract, "postcondition " #condition " not satisfied")
#define ASSERTION(condition) ASSERTION_AS(#condition, condition)
#define PARAMETER_TEST(condition) PARAMETER_TEST_AS(#condition, condition)

// The same, for where the established wording is not the expression that is tested.
#define PRECONDITION_AS(wording, condition)                                                                        \
    RAVELIN_CHECK(condition, brokenContract, "precondition " wording " not satisfied")
#define ASSERTION_AS(wording, condition) RAVELIN_CHECK(condition, brokenContract, "assertion " wording " failed")
#define PARAMETER_TEST_AS(wording, condition)                                                                      \
    RAVELIN_CHECK(condition, rejectedParameter, "parameter TEST " wording " failed")

#define RAVELIN_CHECK(condition, report, text) ((condition) ? void() : ::Checks::report(text))

namespace Checks {

[[noreturn, gnu::cold]] void brokenContract(const char* text, SourceLine where = SourceLine());
[[noreturn, gnu::cold]] void rejectedParameter(const char* text, SourceLine where = SourceLine());

} // namespace Checks
