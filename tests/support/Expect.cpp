/*
 * Turns what an action throws into its message, so that a test can match class and text in one
 * expectation.
 */
#include "support/Expect.h"

std::string failureOf(const std::type_info& type, const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        // Compares the class of the object thrown, so a class derived from the expected one fails
        // too.
        EXPECT_STREQ(typeid(e).name(), type.name()) << e.what();
        return e.what();
    }
    ADD_FAILURE() << "nothing was thrown";
    return {};
}

std::string textOf(const std::string& message) {
    // Skips the four characters of the blank line itself.
    const std::size_t gap = message.find("\r\n\r\n");
    return gap == message.npos ? message : message.substr(gap + 4);
}

std::string bytesFromHex(const std::string& digits) {
    std::string bytes;
    for (std::size_t i = 0; i < digits.size(); i += 2)
        bytes += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
    return bytes;
}
