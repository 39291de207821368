#pragma once

#include "platform/include/Ref.h"

#include <exception>
#include <string>

// The process-wide log. A report that cannot be delivered is dropped; only a wide text beyond ISO 8859-1 makes a
// report throw.
class ErrorLog {
public:
    virtual ~ErrorLog() = default;

    static Ref<ErrorLog> instance();
    static ErrorLog* instancePtr();

    virtual void error(const std::u16string& text) = 0;
    virtual void error(const std::string& text) = 0;
    virtual void error(const char* text) = 0;
    virtual void error(const std::exception& e) = 0;

    virtual void warning(const std::u16string& text) = 0;
    virtual void warning(const std::string& text) = 0;
    virtual void warning(const char* text) = 0;
    virtual void warning(const std::exception& e) = 0;

    virtual void information(const std::u16string& text) = 0;
    virtual void information(const std::string& text) = 0;
    virtual void information(const char* text) = 0;
    virtual void information(const std::exception& e) = 0;
};
