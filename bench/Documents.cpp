/*
 * Compares writing, reading and compressing the order book as XML with doing the same through peer
 * libraries. One document is generated up front and feeds both sides of each pair. The work runs
 * only after compareDocuments has returned, so each lambda holds its own copy of what it needs.
 */
#include "Comparisons.h"
#include "OrderBook.h"

#include "streams/compression/CompressionStrategy.h"
#include "streams/compression/ExpansionStrategy.h"
#include "streams/xml/XMLGenerator.h"
#include "streams/xml/XMLReader.h"

#include <sstream>

#include <boost/property_tree/xml_parser.hpp>
#include <expat.h>
#include <zlib.h>

using namespace MetaObjects;
using boost::property_tree::ptree;

namespace {

std::string generated(const Ref<Value>& tree) {
    std::ostringstream out;
    XMLGenerator().generate(tree, out);
    return std::move(out).str();
}

// Trimming drops the text nodes that are only white space between elements, which would otherwise
// be stored in the tree.
ptree propertyTreeOf(const std::string& document) {
    std::istringstream in(document);
    ptree tree;
    read_xml(in, tree, boost::property_tree::xml_parser::trim_whitespace);
    return tree;
}

// A lower bound for reading: Expat finds each element and text and calls back, but nothing is
// built from them. The final 1 says that this is the whole document, so an unclosed element is an
// error.
XML_Status parseWithEmptyHandlers(const std::string& document) {
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetElementHandler(
        parser, [](void*, const char*, const char**) {}, [](void*, const char*) {});
    XML_SetCharacterDataHandler(parser, [](void*, const char*, int) {});
    const XML_Status status = XML_Parse(parser, document.data(), static_cast<int>(document.size()), 1);
    XML_ParserFree(parser);
    return status;
}

// Both directions are timed as one piece of work, matching throughZlib.
std::vector<char> throughTheEnvelope(const std::string& document) {
    std::vector<char> envelope;
    std::vector<char> expanded;
    CompressionStrategy::create(u"Zip")->compress(document.data(), document.size(), envelope);
    ExpansionStrategy::create(u"Zip")->expand(envelope.data(), envelope.size(), expanded);
    return expanded;
}

std::vector<Bytef> throughZlib(const std::string& document) {
    // compressBound gives the worst case, as data that does not compress grows a little. The
    // expanded size is known beforehand, so neither buffer has to grow.
    std::vector<Bytef> compressed(compressBound(document.size()));
    std::vector<Bytef> expanded(document.size());
    // zlib reads each size as the room available and overwrites it with the bytes produced, so
    // compressedSize is exact by the time uncompress takes it.
    uLongf compressedSize = compressed.size();
    uLongf expandedSize = expanded.size();
    compress(compressed.data(), &compressedSize, reinterpret_cast<const Bytef*>(document.data()), document.size());
    uncompress(expanded.data(), &expandedSize, compressed.data(), compressedSize);
    return expanded;
}

} // namespace

void compareDocuments(Comparisons& table) {
    const Ref<Value> tree = OrderBook::tree();
    const std::string document = generated(tree);

    table.time("Write XML", [tree] { return generated(tree); });
    // The peer's tree is parsed here, once, so that only writing is timed.
    table.time("PropertyTree write", [peer = propertyTreeOf(document)] {
        std::ostringstream out;
        write_xml(out, peer);
        return std::move(out).str();
    });
    // At most a fifth of the peer's time.
    table.compare("Write XML", "PropertyTree write", 0.2);

    table.time("Read XML", [document] { return XMLReader::create({})->read(document); });
    table.time("PropertyTree read", [document] { return propertyTreeOf(document); });
    table.time("Expat, empty handlers", [document] { return parseWithEmptyHandlers(document); });
    table.compare("Read XML", "PropertyTree read", 0.6);
    table.compare("Read XML", "Expat, empty handlers", 2.5);

    table.time("Compress and expand", [document] { return throughTheEnvelope(document); });
    table.time("Bare zlib", [document] { return throughZlib(document); });
    table.compare("Compress and expand", "Bare zlib", 1.15);
}
