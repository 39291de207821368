#pragma once

#include "platform/include/Ref.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Opens one compression envelope: by one `expand`, or piece by piece.
class ExpansionStrategy {
public:
    struct ExpansionError : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    virtual ~ExpansionStrategy() = default;

    // There is only one method, "Zip".
    static Ref<ExpansionStrategy> create(const std::u16string& method);

    // Binary data is no C string, so its length must be given.
    virtual bool isCompressed(std::string_view data) const = 0;
    bool isCompressed(const char* data) const = delete;

    // What the length field claims; 0 when there is none, as after streaming compression.
    virtual std::uint32_t length(std::string_view data) const = 0;
    std::uint32_t length(const char* data) const = delete;

    // Both replace the content of `out`. `expand` insists on the whole zlib stream.
    virtual void expand(const char* data, std::size_t length, std::vector<char>& out) = 0;
    virtual void expandPart(const std::vector<char>& in, std::vector<char>& out) = 0;

    // Expects a header again, and empties `out`. The zlib stream goes on.
    virtual void reset(std::vector<char>& out) = 0;

    // The content of the envelope that `data` begins with, or all of `data` when it begins with none.
    static std::string expandIfCompressed(std::string data);

    // The same, giving in `used` the bytes of `data` that it took: the envelope up to the end of its zlib stream,
    // without the bytes after it that are ignored, or all of `data`.
    static std::string expandIfCompressed(std::string data, std::size_t& used);
};
