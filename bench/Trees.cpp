/*
 * Compares trees in memory and the fast stream formats with a JSON library, on the order book from
 * OrderBook. Trees are built, copied, searched by path and weighed on the heap, while streams are
 * written and read against CBOR. Inputs are prepared at registration and captured by value,
 * because the timed work runs later, from runAndPrint.
 */
#include "Comparisons.h"
#include "OrderBook.h"

#include "metaobjects/MetaObjectNavigator.h"
#include "metaobjects/Scalar.h"
#include "metaobjects/Structure.h"
#include "platform/Encodings.h"
#include "streams/fast/FastMetaStreamReader.h"
#include "streams/fast/FastMetaStreamWriter.h"

#include <malloc.h>

using namespace MetaObjects;
using namespace MetaStream;
using nlohmann::json;

namespace {

// The heap in use after a build, less that before it, shared among the scalars.
template <class Build>
double heapPerScalar(Build build) {
    // Large blocks that malloc maps separately are counted in hblkhd and not in uordblks, so both
    // are needed.
    const auto inUse = [] { return static_cast<double>(mallinfo2().uordblks + mallinfo2().hblkhd); };
    // The first build also fills the static lists of texts. It is thrown away so that they are
    // already in the figure taken before.
    build();
    const double before = inUse();
    // Kept in a variable so that the tree is still alive when the heap is read again.
    const auto tree = build();
    return (inUse() - before) / OrderBook::Scalars;
}

void comparePaths(Comparisons& table) {
    std::vector<std::u16string> paths;
    std::vector<std::string> pointers;
    for (int i = 0; i < OrderBook::Orders; ++i) {
        // Order 7 is reached by Orders.[7].Address.City here and by /Orders/7/Address/City in
        // JSON. Both are parsed inside the timing.
        paths.push_back(widenLatin1("Orders.[" + std::to_string(i) + "].Address.City"));
        pointers.push_back("/Orders/" + std::to_string(i) + "/Address/City");
    }
    table.time(
        "Read 1,000 texts by path", [paths, tree = OrderBook::tree(), navigator = MetaObjectNavigator::create({})] {
            for (const std::u16string& path : paths)
                benchmark::DoNotOptimize(navigator->retrieveValue(path, tree)->asScalar()->getValue()->asWString());
            return 0;
        });
    table.time("JSON pointers", [pointers, book = OrderBook::json()] {
        for (const std::string& pointer : pointers)
            benchmark::DoNotOptimize(book.at(json::json_pointer(pointer)).get<std::string>());
        return 0;
    });
    table.compare("Read 1,000 texts by path", "JSON pointers", 0.6);
}

auto addingDescending(int count) {
    std::vector<std::u16string> names;
    // Adding 1,000,000 gives every name seven digits, so that the order of the texts is that of
    // the numbers. A count of 3 gives 1000003, 1000002, 1000001.
    for (int i = count; i > 0; --i)
        names.push_back(widenLatin1(std::to_string(1000000 + i)));
    return [names] {
        Ref<Value> structure = Structure::create();
        for (const std::u16string& name : names)
            structure->asStructure()->addAttribute(name, Scalar::create(1));
        return structure;
    };
}

Ref<FastStreamOutput> written(const Ref<Value>& tree, const std::string& form, const std::string& mode) {
    Ref<FastStreamOutput> output = FastStreamOutput::create(widenLatin1(form), 65535, 65535);
    FastMetaStreamWriter::create(widenLatin1(mode), output)->write(tree);
    output->data();
    return output;
}

} // namespace

void compareTrees(Comparisons& table) {
    table.time("Build the tree", OrderBook::tree);
    table.time("JSON build", OrderBook::json);
    table.compare("Build the tree", "JSON build", 1.6);

    table.time("Deep copy", [tree = OrderBook::tree()] { return tree->clone(); });
    table.time("JSON copy", [book = OrderBook::json()] { return json(book); });
    table.compare("Deep copy", "JSON copy", 2.2);

    comparePaths(table);

    // Measured here and now, before any benchmark has run, and therefore recorded instead of
    // timed.
    table.record("Heap per scalar", heapPerScalar(OrderBook::tree), "B");
    table.record("JSON heap", heapPerScalar(OrderBook::json), "B");
    table.compare("Heap per scalar", "JSON heap", 1.9);

    // Growth as n log n gives 12.5, and quadratic growth 100.
    table.time("Add 100,000 attributes, descending", addingDescending(100000));
    // Ten times as many names, each costing log 100,000 over log 10,000, or 5/4, as much: 10 ×
    // 1.25 = 12.5.
    table.time("Add 10,000", addingDescending(10000));
    table.compare("Add 100,000 attributes, descending", "Add 10,000", 12.5);
}

void compareFastStreams(Comparisons& table) {
    const Ref<Value> tree = OrderBook::tree();
    // Registered once, as these two are the peers of every variant below.
    table.time("CBOR write", [book = OrderBook::json()] { return json::to_cbor(book); });
    table.time("CBOR read", [bytes = json::to_cbor(OrderBook::json())] { return json::from_cbor(bytes); });

    // A variant without targets still gets its rows, but no verdict.
    struct Variant {
        std::string form;
        std::string mode;
        std::optional<double> writeTarget;
        std::optional<double> readTarget;
    };
    for (const Variant& variant :
         {Variant{"Binary", "NoRef", 0.75, 0.85}, {"Binary", "WithRef", 0.75, 1.0}, {"Text", "WithRef", {}, {}}}) {
        const std::string name = variant.form + " stream, " + variant.mode;
        // Copies the variant as well, since the list it comes from is gone when the work runs.
        table.time(name + ": write", [=] { return written(tree, variant.form, variant.mode); });
        // The stream is written once, here, so that only reading it is timed.
        table.time(name + ": read", [output = written(tree, variant.form, variant.mode)] {
            return FastMetaStreamReader::create(
                       FastStreamInput::create(output->data(), static_cast<int>(output->size()), false))
                ->read();
        });
        table.compare(name + ": write", "CBOR write", variant.writeTarget);
        table.compare(name + ": read", "CBOR read", variant.readTarget);
    }
}
