/*
 * Brings every report down to the const char* overload of its severity, the only one that writes
 * to m_log. Wide text is narrowed to a std::string on the way, and exceptions give their what().
 */
#pragma once

#include "host/SystemLog.h"
#include "platform/Encodings.h"
#include "platform/ErrorLog.h"

// Reports to the system log as the event source "Caddis".
class NTErrorLog final : public ErrorLog {
public:
    // Narrowing comes first, so a character above U+00FF throws before anything is written.
    void error(const std::u16string& text) override { error(narrowLatin1(text)); }
    // c_str() selects the const char* overload, so this does not call itself. The length is lost:
    // text after an embedded NUL is not reported.
    void error(const std::string& text) override { error(text.c_str()); }
    void error(const char* text) override { m_log.write(Severity::Error, text); }
    void error(const std::exception& e) override { error(e.what()); }

    void warning(const std::u16string& text) override { warning(narrowLatin1(text)); }
    void warning(const std::string& text) override { warning(text.c_str()); }
    void warning(const char* text) override { m_log.write(Severity::Warning, text); }
    void warning(const std::exception& e) override { warning(e.what()); }

    void information(const std::u16string& text) override { information(narrowLatin1(text)); }
    void information(const std::string& text) override { information(text.c_str()); }
    void information(const char* text) override { m_log.write(Severity::Information, text); }
    void information(const std::exception& e) override { information(e.what()); }

private:
    using Severity = Host::SystemLog::Severity;

    Host::SystemLog m_log{"Caddis"};
};
