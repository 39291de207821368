#include "host/XmlParser.h"

#include "host/Ansi.h"
#include "host/Unicode.h"

#include <exception>
#include <memory>

#include <expat.h>

namespace Host {
namespace {

// Expat counts in ints.
constexpr std::size_t MaxPiece = std::size_t{1} << 28;

struct Parse {
    XML_Parser parser;
    XmlHandler& handler;
    std::exception_ptr failure;
};

// An exception must not unwind through Expat.
template <class Event>
void deliver(void* userData, Event event) {
    Parse& parse = *static_cast<Parse*>(userData);
    if (parse.failure)
        return;
    try {
        event(parse.handler);
    } catch (...) {
        parse.failure = std::current_exception();
        XML_StopParser(parse.parser, XML_FALSE);
    }
}

void onStart(void* userData, const char* name, const char** attributes) {
    deliver(userData, [&](XmlHandler& handler) { handler.startElement(name, XmlAttributes(attributes)); });
}

void onEnd(void* userData, const char*) {
    deliver(userData, [](XmlHandler& handler) { handler.endElement(); });
}

void onText(void* userData, const char* text, int length) {
    deliver(userData, [&](XmlHandler& handler) { handler.text({text, static_cast<std::size_t>(length)}); });
}

template <XmlHandler::Markup Kind, class... Ignored>
void onMarkup(void* userData, Ignored...) {
    deliver(userData, [](XmlHandler& handler) { handler.markup(Kind); });
}

// Left to itself, Expat would drop the text of an external entity without a word.
int onExternalEntity(XML_Parser, const char*, const char*, const char*, const char*) {
    return XML_STATUS_ERROR;
}

// A document that names an external subset or a parameter entity may declare its entities where they are never
// read. Expat then passes over a reference to any entity it does not know, and in an attribute value it does so
// without a callback. Only a document that says it stands alone has its undeclared references refused.
int onNotStandalone(void*) {
    return XML_STATUS_ERROR;
}

int onUnknownEncoding(void*, const char* name, XML_Encoding* encoding) {
    std::string lowerCase = name;
    for (char& letter : lowerCase)
        letter |= 0x20;
    if (lowerCase != "windows-1252" && lowerCase != "cp1252")
        return XML_STATUS_ERROR;
    for (int byte = 0; byte < 256; ++byte)
        encoding->map[byte] = widenAnsi(static_cast<char>(byte));
    return XML_STATUS_OK;
}

bool startsWithByteOrderMark(std::string_view document, XmlEncoding encoding) {
    if (encoding == XmlEncoding::Utf16LE)
        return document.starts_with(Utf16LEByteOrderMark);
    return document.starts_with(Utf8ByteOrderMark) || document.starts_with(Utf16LEByteOrderMark) ||
           document.starts_with(Utf16BEByteOrderMark);
}

} // namespace

std::optional<XmlError> parseXml(std::string_view document, XmlEncoding encoding, XmlHandler& handler) {
    using Markup = XmlHandler::Markup;

    const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> owner(
        XML_ParserCreate(encoding == XmlEncoding::Utf16LE ? "UTF-16LE" : nullptr), &XML_ParserFree);
    XML_Parser parser = owner.get();
    if (!parser)
        throw std::bad_alloc();

    Parse parse{parser, handler, nullptr};
    XML_SetUserData(parser, &parse);
    XML_SetElementHandler(parser, onStart, onEnd);
    XML_SetCharacterDataHandler(parser, onText);
    XML_SetCommentHandler(parser, onMarkup<Markup::Comment>);
    XML_SetProcessingInstructionHandler(parser, onMarkup<Markup::Instruction>);
    XML_SetCdataSectionHandler(parser, onMarkup<Markup::CDataStart>, onMarkup<Markup::CDataEnd>);
    XML_SetExternalEntityRefHandler(parser, onExternalEntity);
    XML_SetNotStandaloneHandler(parser, onNotStandalone);
    XML_SetUnknownEncodingHandler(parser, onUnknownEncoding, nullptr);

    const std::string_view whole = document;
    XML_Status status = XML_STATUS_OK;
    do {
        const std::string_view piece = document.substr(0, MaxPiece);
        document.remove_prefix(piece.size());
        status = XML_Parse(parser, piece.data(), static_cast<int>(piece.size()), document.empty());
    } while (status == XML_STATUS_OK && !document.empty());

    if (parse.failure)
        std::rethrow_exception(parse.failure);
    if (status == XML_STATUS_OK)
        return std::nullopt;
    const XML_Size line = XML_GetCurrentLineNumber(parser);
    // Expat counts a byte-order mark as a column of the first line.
    const bool afterMark = line == 1 && startsWithByteOrderMark(whole, encoding);
    return XmlError{line, XML_GetCurrentColumnNumber(parser) + (afterMark ? 0 : 1),
                    XML_ErrorString(XML_GetErrorCode(parser))};
}

} // namespace Host
