/*
 * Opens envelopes by stepping over the header byte by byte and inflating what follows. The count
 * of header bytes and the zlib stream are kept between calls, so an envelope may be cut anywhere,
 * even inside its header. A whole expansion also checks that header and stream are complete, which
 * a piecewise one leaves to its caller. Failures while inflating come out as the envelope's own
 * error type.
 */
#include "streams/compression/ExpansionStrategy.h"

#include "platform/Numbers.h"
#include "platform/include/Limits.h"
#include "streams/compression/Envelope.h"
#include "streams/compression/ZlibPump.h"

namespace {

[[noreturn]] void fail(const std::string& text, SourceLine where = SourceLine()) {
    throwTyped<ExpansionStrategy::ExpansionError>("ExpansionError", text, where);
}

[[noreturn]] void failToInflate(int code, SourceLine where = SourceLine()) {
    fail("inflate() failed with error code " + std::to_string(code), where);
}

[[noreturn]] void failOnMagic(SourceLine where = SourceLine()) {
    fail("expand() failed to find magic number - data was not compressed?", where);
}

std::uint32_t lengthField(std::string_view data) {
    return data.starts_with(Envelope::Magic)
               ? scanInteger(data.substr(Envelope::Magic.size(), Envelope::LengthDigits), 16).wrapped()
               : 0;
}

} // namespace

class ZipExpansionStrategy final : public ExpansionStrategy {
public:
    ZipExpansionStrategy() {
        if (inflateInit(&m_stream) != Z_OK)
            fail("an unidentified error occurred when initializing expansion");
    }
    // A copy would share zlib's internal state, and both destructors would end it.
    ZipExpansionStrategy(const ZipExpansionStrategy&) = delete;
    ~ZipExpansionStrategy() override { inflateEnd(&m_stream); }

    bool isCompressed(std::string_view data) const override { return data.starts_with(Envelope::Magic); }
    std::uint32_t length(std::string_view data) const override { return lengthField(data); }

    void expand(const char* data, std::size_t length, std::vector<char>& out) override {
        const bool reachedEnd = inflateData(skipHeader({data, length}), out);
        // Input that ends inside the header leaves nothing to inflate, which is no error to
        // `pump`, so it has to be caught here.
        if (m_headerBytes < Envelope::HeaderSize)
            failOnMagic();
        // A truncated stream takes all its input and gives Z_OK, so only the missing end shows
        // that content is lacking.
        if (!reachedEnd)
            failToInflate(Z_BUF_ERROR);
    }

    void expandPart(const std::vector<char>& in, std::vector<char>& out) override {
        inflateData(skipHeader({in.data(), in.size()}), out);
    }

    void reset(std::vector<char>& out) override {
        // The stream keeps its state and totals, so the size limit goes on counting what was
        // expanded before.
        m_headerBytes = 0;
        out.clear();
    }

    // Of the envelope, what has been read so far.
    std::size_t usedBytes() const { return m_headerBytes + m_stream.total_in; }

private:
    // The header may arrive in several pieces.
    std::string_view skipHeader(std::string_view data) {
        // Only the magic is compared; the length digits are skipped unread. If 5 bytes arrive and
        // then 20, the second call skips the remaining 11 and returns 9.
        for (; m_headerBytes < Envelope::HeaderSize && !data.empty(); ++m_headerBytes, data.remove_prefix(1))
            if (m_headerBytes < Envelope::Magic.size() && data.front() != Envelope::Magic[m_headerBytes])
                failOnMagic();
        return data;
    }

    // Tells whether the zlib stream has ended.
    bool inflateData(std::string_view data, std::vector<char>& out) {
        out.clear();
        int code = Z_OK;
        try {
            code = pump(m_stream, data, out, [this](bool) {
                const int result = inflate(&m_stream, Z_PARTIAL_FLUSH);
                // The total covers all pieces so far. Checking after every step, which yields at
                // most 65536 bytes, stops a small input from growing far past the limit in memory.
                if (m_stream.total_out > Limits::MaxExpandedBytes)
                    fail("The envelope expands to more than " + std::to_string(Limits::MaxExpandedBytes) +
                         " bytes");
                return result;
            });
        } catch (const ExpansionError&) {
            // Keeps the message about the limit from being replaced by the general one below.
            throw;
        } catch (const std::exception&) {
            // Such as memory for the growing output: callers, the managed ones too, expect the envelope's errors.
            fail("an unidentified error occurred during expansion");
        }
        // Z_NEED_DICT is positive, so a test for negative codes alone would let it through.
        if (code != Z_OK && code != Z_STREAM_END)
            failToInflate(code);
        return code == Z_STREAM_END;
    }

    z_stream m_stream{};
    std::size_t m_headerBytes = 0;
};

Ref<ExpansionStrategy> ExpansionStrategy::create(const std::u16string&) {
    return makeRef<ZipExpansionStrategy>();
}

std::string ExpansionStrategy::expandIfCompressed(std::string data) {
    std::size_t used = 0;
    return expandIfCompressed(std::move(data), used);
}

std::string ExpansionStrategy::expandIfCompressed(std::string data, std::size_t& used) {
    used = data.size();
    if (!data.starts_with(Envelope::Magic))
        return data;
    // The field is believed only as far as there is data, and streaming compression leaves it zero.
    const std::size_t claimed = lengthField(data);
    std::vector<char> content;
    ZipExpansionStrategy expansion;
    // With 50 bytes of data, a claim of 36 passes on 36, while a claim of 80 or of 0 passes on all
    // 50.
    expansion.expand(data.data(), claimed == 0 ? data.size() : std::min(claimed, data.size()), content);
    used = expansion.usedBytes();
    return {content.begin(), content.end()};
}
