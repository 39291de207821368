#include "host/SystemLog.h"
#include "platform/ErrorLog.h"
#include "support/Sandbox.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>

using namespace std::chrono_literals;

namespace {

std::atomic<int> s_ticks = 0;

// Three seconds are far beyond what an entry may wait, and so end a process that it holds.
void tick(int) {
    constexpr std::string_view Held = "An entry has held its process for 3 s.\n";
    if (++s_ticks == 10) {
        [[maybe_unused]] const ssize_t told = ::write(STDERR_FILENO, Held.data(), Held.size());
        ::_exit(2);
    }
}

} // namespace

TEST(Errors, CarryTheirPlaceInTheTwoKnownLayouts) {
    const int line = __LINE__ + 1;
    const std::string check = FAILURE_OF(std::logic_error, PRECONDITION(line<=0));
    const std::string typed = FAILURE_OF(BadCast, throwBadCast("text"));
    EXPECT_EQ(check, "An error has occurred at line " + std::to_string(line) +
                         " of ErrorsTest.cpp.\r\n\r\nprecondition line<=0 not satisfied");
    EXPECT_EQ(typed,
              "Type:\tbad_cast\r\nFile:\tErrorsTest.cpp\r\nLine:\t" + std::to_string(line + 1) + "\r\n\r\ntext");

    EXPECT_FAILS(POSTCONDITION(line < 0), std::logic_error, "postcondition line < 0 not satisfied");
    EXPECT_FAILS(ASSERTION(0), std::logic_error, "assertion 0 failed");
    EXPECT_FAILS(PARAMETER_TEST(!line), std::invalid_argument, "parameter TEST !line failed");
}

using ErrorLogTest = Sandbox;

TEST_F(ErrorLogTest, ReportsReachTheSystemLogWithTheirTagAndSeverity) {
    ErrorLog::instance()->error(std::runtime_error("broken"));
    ErrorLog::instance()->warning(u"café"s);
    ErrorLog::instancePtr()->information("fine");
    EXPECT_THROW(ErrorLog::instance()->error(u"€"s), std::range_error);

    const std::string tag = "Caddis[" + std::to_string(::getpid()) + "]: ";
    EXPECT_THAT(logEntries(), ElementsAre("<11>" + tag + "broken", "<12>" + tag + "café", "<14>" + tag + "fine"));
}

TEST_F(ErrorLogTest, IsThereForWhoeverReportsAtExit) {
    EXPECT_TRUE(runAtOnce(1, [](int) {
        // Registered before the log is made, and so run after everything younger has gone.
        std::atexit([] { ErrorLog::instance()->error("last words"); });
        ErrorLog::instance()->error("first words");
        std::exit(0);
    }));
    EXPECT_THAT(logEntries(), ElementsAre(EndsWith("first words"), EndsWith("last words")));
}

// A burst is more than the log's queue holds. A reader that comes late gets every entry; one that never comes, or a
// log that is not there, holds the caller back once for a while and no more.
TEST_F(ErrorLogTest, EntriesWaitForTheReaderButNotForever) {
    const std::string tag = "<11>Caddis[" + std::to_string(::getpid()) + "]: ";
    std::vector<std::string> sent;
    std::vector<std::string> received;
    std::atomic<bool> done = false;
    std::thread reader([&] {
        std::this_thread::sleep_for(300ms);
        for (bool last = false; !last; std::this_thread::sleep_for(1ms)) {
            last = done;
            for (std::string& entry : logEntries())
                received.push_back(std::move(entry));
        }
    });
    for (int i = 0; i < 25; ++i) {
        sent.push_back(tag + "burst " + std::to_string(i));
        ErrorLog::instance()->error(sent.back().substr(tag.size()));
    }
    done = true;
    reader.join();
    EXPECT_EQ(received, sent);

    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 25; ++i)
        ErrorLog::instance()->error("unread");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    EXPECT_THAT(logEntries(), testing::Contains(EndsWith("unread")));
    ErrorLog::instance()->error("read again");
    EXPECT_THAT(logEntries(), ElementsAre(tag + "read again"));

    const std::string nowhere = path("nowhere");
    Host::SystemLog::s_socketPath = nowhere.c_str();
    for (int i = 0; i < 25; ++i)
        ErrorLog::instance()->error("lost");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    Host::SystemLog::s_socketPath = "";
}

// A signal ends the wait for a full log early. Were each retry to wait afresh, signals that come often enough would
// hold the entry, and with it every other call of the process, for ever.
TEST_F(ErrorLogTest, AnEntryWaitsForAFullLogAboutASecondWhateverSignalsArrive) {
    EXPECT_TRUE(runAtOnce(1, [&](int) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path(".log").copy(address.sun_path, sizeof address.sun_path - 1);
        // The queue is full when a socket that has sent nothing yet cannot send.
        std::vector<Host::Descriptor> senders;
        for (int sent = 1; sent != 0;) {
            senders.emplace_back(::socket(AF_UNIX, SOCK_DGRAM, 0));
            for (sent = 0; ::sendto(senders.back().get(), "x", 1, MSG_DONTWAIT,
                                    reinterpret_cast<const sockaddr*>(&address), sizeof address) == 1;)
                ++sent;
            ASSERT_EQ(errno, EAGAIN);
        }

        struct sigaction action {};
        action.sa_handler = tick; // Without SA_RESTART, as a program's own timer may well be.
        ASSERT_EQ(::sigaction(SIGALRM, &action, nullptr), 0);
        const itimerval every{.it_interval = {0, 300000}, .it_value = {0, 300000}};
        ASSERT_EQ(::setitimer(ITIMER_REAL, &every, nullptr), 0);

        const auto start = std::chrono::steady_clock::now();
        ErrorLog::instance()->error("held back");
        const auto waited = std::chrono::steady_clock::now() - start;
        ErrorLog::instance()->error("at once");
        const auto next = std::chrono::steady_clock::now() - start - waited;
        const int ticks = s_ticks;
        const itimerval never{};
        ASSERT_EQ(::setitimer(ITIMER_REAL, &never, nullptr), 0);

        EXPECT_GE(ticks, 3);
        EXPECT_GT(waited, 900ms);
        EXPECT_LT(waited, 1500ms);
        // It counts as a stall, after which entries do not wait.
        EXPECT_LT(next, 100ms);
    }));
}
