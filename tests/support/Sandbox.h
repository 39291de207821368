#pragma once

#include "configuration/Configuration.h"
#include "host/Descriptor.h"
#include "support/Expect.h"

#include <vector>

#include <sys/types.h>

// The user that stands for another local user, when the tests run as root.
inline constexpr uid_t Nobody = 65534;

// A test with a temporary folder that holds its registry, its key file and its system log, and with the library as
// a new process finds it.
class Sandbox : public testing::Test {
protected:
    Sandbox();
    ~Sandbox() override;

    std::string path(const std::string& name) const { return m_folder + '/' + name; }
    std::u16string widePath(const std::string& name) const;

    void write(const std::string& name, const std::string& content) const;
    std::string read(const std::string& name) const;
    std::vector<std::string> list(const std::string& folder = "") const;

    // A file of tests/data/.
    static std::string fixture(const std::string& name);

    template <class T>
    static void set(const std::u16string& name, const T& value, const std::u16string& keyPath = {}) {
        ASSERT_TRUE(Configuration::instance()->setValue(keyPath, name, value));
    }

    // Forgets everything that the library reads only once.
    static void restart();

    // The entries of the system log since the last call.
    std::vector<std::string> logEntries() const;

    // These run `action` in another process, and tell whether it got through without a failed expectation.
    bool runAsOrdinaryUser(const std::function<void()>& action) const;
    // Repeats `action` as an ordinary user until `meanwhile`, run here, returns.
    bool repeatAsOrdinaryUserWhile(const std::function<void()>& action,
                                   const std::function<void()>& meanwhile) const;
    static bool runWithDiskFullAt(std::size_t bytes, const std::function<void()>& action);
    // With no more address space than is in use and `spareBytes`.
    static bool runWithSpareAddressSpace(std::size_t spareBytes, const std::function<void()>& action);
    static bool runAtOnce(int processes, const std::function<void(int)>& action);

    // Repeats `action` in another process and kills that after a while.
    static void killDuring(int microseconds, const std::function<void(int)>& action);

private:
    void becomeOrdinaryUser() const;

    std::string m_folder;
    std::string m_logPath;
    Host::Descriptor m_log;
};
