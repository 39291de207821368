/*
 * Makes the plain text stream for kind 0 and the meta object stream for kind 1, and handles the
 * header before returning it, so objects come after it; another kind gives an empty reference.
 */
#include "streams/object/InputMetaStreamImpl.h"
#include "streams/object/OutputMetaStreamImpl.h"

Ref<OutputStream> OutputStream::create(Ref<std::ostream> stream, int kind) {
    if (kind != 0 && kind != 1)
        return {};
    const Ref<OutputStreamImpl> os =
        kind == 0 ? makeRef<OutputStreamImpl>(stream) : makeRef<OutputMetaStreamImpl>(stream);
    os->writeHeader();
    return os;
}

Ref<InputStream> InputStream::create(Ref<std::istream> stream, int kind) {
    if (kind != 0 && kind != 1)
        return {};
    const Ref<InputStreamImpl> is =
        kind == 0 ? makeRef<InputStreamImpl>(stream) : makeRef<InputMetaStreamImpl>(stream);
    is->readHeader();
    return is;
}
