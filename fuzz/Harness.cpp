/*
 * Provides what the fuzzers share: the entry points that the fuzzing engine calls, the files a run
 * needs and a filter for costly input. Each input goes to the fuzzer's own fuzz, after which the
 * process-wide objects are released so that no state carries over.
 */
#include "Harness.h"

#include "host/SystemLog.h"
#include "platform/Numbers.h"
#include "platform/include/Limits.h"
#include "platform/include/ProcessWide.h"

#include <filesystem>
#include <fstream>

void writeFile(const char* name, std::string_view content) {
    // Truncating a file makes some file systems write it out.
    std::filesystem::remove(name);
    require(static_cast<bool>(std::ofstream(name, std::ios::binary) << content));
}

void configure(const std::string& settings) {
    static std::string current;
    // Most fuzzers pass the same settings for each input, so the file is written only when they
    // change.
    if (std::exchange(current, settings) != settings)
        writeFile("registry.reg",
                  "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\Software\\Corvane\\Brisken\\3.0]\n" +
                      settings);
}

bool hasCostlyIndex(std::string_view text) {
    // Stepping past each bracket makes the search go on to the next one.
    for (std::size_t bracket = 0; (bracket = text.find('[', bracket)) != text.npos;)
        if (const std::uint32_t index = scanInteger(text.substr(++bracket)).wrapped();
            index > 10000 && index < 2 * Limits::MaxEmptyElements)
            return true;
    return false;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Files are removed and replaced by relative name, so the run must start in an empty folder.
    if (!std::getenv("RAVELIN_REGISTRY") || !std::filesystem::is_empty("."))
        throw std::runtime_error("Run a fuzzer through scripts/in-sandbox, with absolute paths.");
    Host::SystemLog::s_socketPath = "log";
    writeFile("key", "RavelinTestKey\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz({reinterpret_cast<const char*>(data), size});
    ProcessWideObjects::releaseAll();
    return 0;
}
