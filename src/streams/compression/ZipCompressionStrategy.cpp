/*
 * Builds an envelope by putting a header in front of the output of one zlib deflate stream, which
 * lives as long as the object. Each entry point first asks for the header, which is written once,
 * and then pumps its bytes through that stream, so the calls can be mixed as long as finishing
 * comes last. Nothing resets the stream, so one object makes one envelope.
 */
#include "streams/compression/CompressionStrategy.h"

#include "platform/Numbers.h"
#include "streams/compression/Envelope.h"
#include "streams/compression/ZlibPump.h"

#include <utility>

class ZipCompressionStrategy final : public CompressionStrategy {
public:
    ZipCompressionStrategy() {
        if (deflateInit(&m_stream, Z_DEFAULT_COMPRESSION) != Z_OK)
            fail("an unidentified error occurred when initializing compression");
    }
    // A copy would share zlib's internal state, and both destructors would end it.
    ZipCompressionStrategy(const ZipCompressionStrategy&) = delete;
    ~ZipCompressionStrategy() override { deflateEnd(&m_stream); }

    void compress(const char* data, std::size_t length, std::vector<char>& out) override {
        writeHeader(out);
        deflateData({data, length}, Z_PARTIAL_FLUSH, out);
        finish(out);
        // After compressPart the header may have left `out` already; and a length that does not fit stays zero.
        const bool holdsEnvelope = out.size() == Envelope::HeaderSize + m_stream.total_out;
        // With 20 bytes of zlib stream, `out` holds 16 + 20 = 36 bytes, and the field gets 36 in
        // hexadecimal, 24.
        if (holdsEnvelope && std::in_range<std::uint32_t>(out.size()))
            toHex(static_cast<std::uint32_t>(out.size()), Envelope::LengthDigits)
                .copy(&out[Envelope::Magic.size()], Envelope::LengthDigits);
    }

    void compressPart(const std::vector<char>& in, std::vector<char>& out) override {
        writeHeader(out);
        deflateData({in.data(), in.size()}, Z_PARTIAL_FLUSH, out);
    }

    void finish(std::vector<char>& out) override {
        writeHeader(out);
        deflateData({}, Z_FINISH, out);
    }

private:
    [[noreturn]] static void fail(const std::string& text, SourceLine where = SourceLine()) {
        throwTyped<CompressionError>("CompressionError", text, where);
    }

    void writeHeader(std::vector<char>& out) {
        // Only the first call replaces `out`. Later ones leave it alone, so that output is
        // appended.
        if (std::exchange(m_headerWritten, true))
            return;
        out.assign(Envelope::Magic.begin(), Envelope::Magic.end());
        // The resize fills the length field with zero bytes, which stay unless `compress`
        // overwrites them.
        out.resize(Envelope::HeaderSize);
    }

    void deflateData(std::string_view data, int flush, std::vector<char>& out) {
        int code = Z_OK;
        try {
            code = pump(m_stream, data, out,
                        [&](bool isLast) { return deflate(&m_stream, isLast ? flush : Z_NO_FLUSH); });
        } catch (const std::exception&) {
            // Such as memory for the growing output: callers, the managed ones too, expect the envelope's errors.
            fail("an unidentified error occurred during compression");
        }
        // Z_STREAM_END, the normal result of Z_FINISH, is positive and passes.
        if (code < 0)
            fail("deflate() failed with error code " + std::to_string(code));
    }

    z_stream m_stream{};
    bool m_headerWritten = false;
};

Ref<CompressionStrategy> CompressionStrategy::create(const std::u16string&) {
    return makeRef<ZipCompressionStrategy>();
}
