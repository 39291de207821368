#pragma once

#include "platform/include/Ref.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

// Makes one compression envelope: by one `compress`, or by `compressPart` calls and then `finish`.
class CompressionStrategy {
public:
    struct CompressionError : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    virtual ~CompressionStrategy() = default;

    // There is only one method, "Zip".
    static Ref<CompressionStrategy> create(const std::u16string& method);

    // Replaces the content of `out`; after compressPart, appends to it. The length field is written whenever `out`
    // holds the whole envelope.
    virtual void compress(const char* data, std::size_t length, std::vector<char>& out) = 0;

    // The first piece empties `out` and the others append to it. The length field stays eight zero bytes.
    virtual void compressPart(const std::vector<char>& in, std::vector<char>& out) = 0;
    virtual void finish(std::vector<char>& out) = 0;
};
