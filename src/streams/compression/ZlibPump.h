#pragma once

#include <algorithm>
#include <string_view>
#include <vector>

#define ZLIB_CONST
#include <zlib.h>

// Runs `input` through a zlib stream and appends what comes out. `step` makes one call of deflate or inflate, and
// is told whether the stream has been given the last of the input. Returns the last code: Z_OK when all the input
// has been taken, Z_STREAM_END, or an error.
template <class Step>
int pump(z_stream& stream, std::string_view input, std::vector<char>& out, Step step) {
    constexpr std::size_t MaxInput = std::size_t{1} << 30; // zlib counts in 32 bits.
    constexpr uInt Room = 65536;

    int code = Z_OK;
    do {
        const std::string_view piece = input.substr(0, MaxInput);
        stream.next_in = reinterpret_cast<const Bytef*>(piece.data());
        stream.avail_in = static_cast<uInt>(piece.size());
        out.resize(out.size() + Room);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + out.size() - Room);
        stream.avail_out = Room;

        code = step(piece.size() == input.size());
        input.remove_prefix(piece.size() - stream.avail_in);
        out.resize(out.size() - stream.avail_out);
    } while (code == Z_OK && (stream.avail_out == 0 || !input.empty()));

    // Having nothing to do is no error: the piece was empty, or the output before it just filled the room.
    return code == Z_BUF_ERROR ? Z_OK : code;
}
