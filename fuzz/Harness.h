#pragma once

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>

// Each fuzzer defines this. It runs in a folder of its own, and meets the library as a new process would.
void fuzz(std::string_view input);

// False when the library refused its input. Running out of memory is no refusal, and ends the run.
template <class Work>
bool accepted(Work work) {
    try {
        work();
        return true;
    } catch (const std::runtime_error&) {
    } catch (const std::logic_error&) {
    } catch (const std::bad_cast&) {
    }
    return false;
}

inline void require(bool condition) {
    if (!condition)
        std::abort();
}

void writeFile(const char* name, std::string_view content);

// Gives the registry these lines of settings. Quicker than the configuration service, which waits for the disk.
void configure(const std::string& settings);

// Whether the text holds an index that is within the limits, but takes hundreds of megabytes to honour.
bool hasCostlyIndex(std::string_view text);
