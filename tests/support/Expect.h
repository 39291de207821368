#pragma once

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <typeinfo>

using namespace std::string_literals;
using testing::AllOf;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

// The whole message of what `action` throws, which must be of exactly the class `type`.
std::string failureOf(const std::type_info& type, const std::function<void()>& action);

// What follows the place of the failure in a message.
std::string textOf(const std::string& message);

#define FAILURE_OF(Type, ...) failureOf(typeid(Type), [&] { (void)(__VA_ARGS__); })

// `text` is the message without its place, or a matcher for that.
#define EXPECT_FAILS(expression, Type, text) EXPECT_THAT(textOf(FAILURE_OF(Type, expression)), text)

inline const std::string TooDeep = "Nested deeper than 1000 levels";
inline const std::string TooManyEmptyElements = "More than 16777216 empty collection elements";
inline const std::string TooManyRepeats = "Shared nodes repeat more than 134217728 bytes, over 100 times the rest";
inline const std::string EmptyHandle = "precondition data() != 0 not satisfied";

template <class Char>
std::basic_string<Char> repeated(const Char* text, std::size_t count) {
    std::basic_string<Char> result;
    while (count-- > 0)
        result += text;
    return result;
}

std::string bytesFromHex(const std::string& digits);
