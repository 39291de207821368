/*
 * Picks a reader by the tag near the start of the stream. The three readers share the whole
 * parsing code and differ only in how they obtain an object's id: none is stored, one is stored
 * for each object, or one is stored only where a marker announces it.
 */
#include "streams/fast/FastMetaStreamReader.h"

#include "streams/fast/FastMetaStreamReaderImpl.h"
#include "streams/fast/FastStreamFormat.h"

namespace MetaStream {

class FastMetaStreamReaderNoRefImpl final : public FastMetaStreamReaderImpl {
public:
    using FastMetaStreamReaderImpl::FastMetaStreamReaderImpl;

private:
    Id readId() override { return NoId; }
};

class FastMetaStreamReaderWithRefImpl final : public FastMetaStreamReaderImpl {
public:
    using FastMetaStreamReaderImpl::FastMetaStreamReaderImpl;

private:
    Id readId() override { return next<std::uint32_t>(); }
};

class FastMetaStreamReaderRefAsNeedImpl final : public FastMetaStreamReaderImpl {
public:
    using FastMetaStreamReaderImpl::FastMetaStreamReaderImpl;

private:
    Id readId() override {
        // The marker is only peeked at, since without it the character belongs to the object's
        // body and must stay unread.
        if (input().peek() != '#')
            return NoId;
        next<char>();
        const auto id = next<std::uint32_t>();
        return id != 0 ? id : NoId;
    }
};

Ref<FastMetaStreamReader> FastMetaStreamReader::create(Ref<FastStreamInput> stream) {
    PRECONDITION(stream);
    char bytes[BodyOffset - TagOffset];
    // The position the stream arrives with does not matter: the tag is sought here, and the
    // reader's constructor seeks the body.
    stream->seek(TagOffset);
    stream->read(bytes, sizeof bytes);

    const std::string_view tag(bytes, sizeof bytes);
    if (tag == WithRefTag)
        return makeRef<FastMetaStreamReaderWithRefImpl>(std::move(stream));
    if (tag == NoRefTag)
        return makeRef<FastMetaStreamReaderNoRefImpl>(std::move(stream));
    if (tag == RefAsNeedTag)
        return makeRef<FastMetaStreamReaderRefAsNeedImpl>(std::move(stream));
    throwStdRuntimeError("Unknown FastStreamReader");
}

} // namespace MetaStream
