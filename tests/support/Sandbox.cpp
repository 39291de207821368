/*
 * Gives each test its own surroundings: a new folder, a datagram socket in it that receives the
 * system log, and environment variables that lead the library there. Process-wide objects are
 * released at both ends, so that nothing read for one test reaches the next. The other half runs
 * actions in forked children, because a changed user or a lowered limit cannot be taken back in
 * the test process. A child reports its failed expectations through its exit status.
 */
#include "support/Sandbox.h"

#include "host/SystemError.h"
#include "host/SystemLog.h"
#include "platform/Encodings.h"
#include "platform/include/ProcessWide.h"

#include <csignal>
#include <filesystem>
#include <fstream>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string makeFolder() {
    // mkdtemp replaces the X characters in place, so `name` then holds the real folder.
    std::string name = fs::temp_directory_path() / "ravelin-test-XXXXXX";
    if (!::mkdtemp(name.data()))
        throw std::system_error(Host::lastError(), name);
    return name;
}

std::string contentOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file) << path;
    return {std::istreambuf_iterator<char>(file), {}};
}

pid_t spawn(const std::function<void()>& action) {
    // Output still in the buffers would be copied into the child and appear twice.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        throw std::system_error(Host::lastError(), "fork");
    if (child == 0) {
        // An exception becomes a failure here and does not unwind into the test's own code. The
        // child leaves through _exit, so the destructor that deletes the shared folder never runs
        // in it.
        EXPECT_NO_THROW(action());
        std::fflush(nullptr);
        ::_exit(testing::Test::HasFailure() ? 1 : 0);
    }
    return child;
}

bool succeeded(pid_t child) {
    int status = 0;
    // A status of 0 means a normal exit with code 0; death by a signal gives another value.
    return ::waitpid(child, &status, 0) == child && status == 0;
}

} // namespace

// The order of the members matters: path() needs m_folder, and the socket's address needs
// m_logPath.
Sandbox::Sandbox() : m_folder(makeFolder()), m_logPath(path(".log")), m_log(::socket(AF_UNIX, SOCK_DGRAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    m_logPath.copy(address.sun_path, sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(m_log.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Only the pointer is kept, so the destructor resets it before m_logPath goes.
    Host::SystemLog::s_socketPath = m_logPath.c_str();

    ::setenv("RAVELIN_REGISTRY", path("registry.reg").c_str(), 1);
    ::setenv("RAVELIN_KEY_FILE", path("key").c_str(), 1);
    restart();
}

Sandbox::~Sandbox() {
    restart();
    Host::SystemLog::s_socketPath = "";
    // A test may have taken the rights from a folder, which would keep remove_all from emptying
    // it.
    for (const fs::directory_entry& entry : fs::directory_iterator(m_folder))
        if (entry.is_directory())
            fs::permissions(entry, fs::perms::owner_all);
    fs::remove_all(m_folder);
}

std::u16string Sandbox::widePath(const std::string& name) const {
    return decodeUtf8(path(name));
}

void Sandbox::write(const std::string& name, const std::string& content) const {
    fs::create_directories(fs::path(path(name)).parent_path());
    std::ofstream(path(name), std::ios::binary) << content;
}

std::string Sandbox::read(const std::string& name) const {
    return contentOf(path(name));
}

std::vector<std::string> Sandbox::list(const std::string& folder) const {
    std::vector<std::string> names;
    // Leaves out the log's socket; the sort gives an order that the file system does not promise.
    for (const fs::directory_entry& entry : fs::directory_iterator(path(folder)))
        if (!entry.is_socket())
            names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

std::string Sandbox::fixture(const std::string& name) {
    return contentOf(RAVELIN_TEST_DATA "/" + name);
}

void Sandbox::restart() {
    ProcessWideObjects::releaseAll();
}

std::vector<std::string> Sandbox::logEntries() const {
    std::vector<std::string> entries;
    char buffer[4096];
    // One datagram is one entry. MSG_DONTWAIT ends the loop with -1 once the queue is empty.
    for (ssize_t size = 0; (size = ::recv(m_log.get(), buffer, sizeof buffer, MSG_DONTWAIT)) > 0;)
        entries.emplace_back(buffer, size);
    return entries;
}

// Ownership has to change before setuid, which gives up the right to do so. A failed ASSERT leaves
// only this function, so callers check HasFailure() before they run the action.
void Sandbox::becomeOrdinaryUser() const {
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(m_folder.c_str(), Nobody, Nobody), 0);
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_folder))
            ASSERT_EQ(::chown(entry.path().c_str(), Nobody, Nobody), 0);
        ASSERT_EQ(::setuid(Nobody), 0);
    }
}

bool Sandbox::runAsOrdinaryUser(const std::function<void()>& action) const {
    return succeeded(spawn([&] {
        becomeOrdinaryUser();
        if (!testing::Test::HasFailure())
            action();
    }));
}

bool Sandbox::repeatAsOrdinaryUserWhile(const std::function<void()>& action,
                                        const std::function<void()>& meanwhile) const {
    const pid_t child = spawn([&] {
        becomeOrdinaryUser();
        while (!testing::Test::HasFailure())
            action();
    });
    meanwhile();
    ::kill(child, SIGKILL);
    int status = 0;
    // The loop ends by itself only on a failure, so death by the signal means that every round
    // passed.
    return ::waitpid(child, &status, 0) == child && WIFSIGNALED(status);
}

bool Sandbox::runWithDiskFullAt(std::size_t bytes, const std::function<void()>& action) {
    return succeeded(spawn([&] {
        // With the signal ignored, a write past the limit fails with an error instead of ending
        // the process.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, bytes};
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        action();
    }));
}

bool Sandbox::runWithSpareAddressSpace(std::size_t spareBytes, const std::function<void()>& action) {
    return succeeded(spawn([&] {
        std::size_t pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        ASSERT_GT(pages, 0U);
        // The first number in statm is the size in pages: 1000 pages of 4096 bytes and 1048576 to
        // spare give a limit of 5144576.
        const rlim_t bytes = pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) + spareBytes;
        const rlimit limit{bytes, bytes};
        ASSERT_EQ(::setrlimit(RLIMIT_AS, &limit), 0);
        action();
    }));
}

bool Sandbox::runAtOnce(int processes, const std::function<void(int)>& action) {
    std::vector<pid_t> children;
    for (int i = 0; i < processes; ++i)
        children.push_back(spawn([&] { action(i); }));
    // All children run before the first is waited for, and counting waits for each of them, even
    // after a failure.
    return std::count_if(children.begin(), children.end(), succeeded) == processes;
}

void Sandbox::killDuring(int microseconds, const std::function<void(int)>& action) {
    const pid_t child = spawn([&] {
        for (int round = 0;; ++round)
            action(round);
    });
    ::usleep(microseconds);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the process failed before it was killed";
}
