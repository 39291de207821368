/*
 * Builds one order book twice, as a tree of the library's values and as JSON, so that the costs of
 * the two can be compared. Both builders take their varying texts from textsOf and repeat the same
 * constants and arithmetic. A field added to one side must be added to the other, and
 * OrderBook::Scalars adjusted, or the ratios no longer compare like with like.
 */
#include "OrderBook.h"

#include "metaobjects/Collection.h"
#include "metaobjects/Scalar.h"
#include "metaobjects/Structure.h"

using namespace MetaObjects;

namespace OrderBook {
namespace {

constexpr int LinesPerOrder = 3;

// The texts that differ from order to order, in the string type that one side stores: UTF-16 for
// the tree, bytes for JSON.
template <class Text>
struct OrderTexts {
    Text customer;
    Text street;
    Text skus[LinesPerOrder];
};

// Made once, so that neither side is timed formatting numbers.
template <class Text>
const OrderTexts<Text>& textsOf(int order) {
    // Each string type has its own list, filled on the first call. That call pays for all the
    // orders, so a measurement should be preceded by one build.
    static const std::vector<OrderTexts<Text>> all = [] {
        // Copies character by character, which widens correctly only because the texts are ASCII.
        const auto text = [](const std::string& ascii) { return Text(ascii.begin(), ascii.end()); };
        std::vector<OrderTexts<Text>> texts(Orders);
        for (int i = 0; i < Orders; ++i) {
            texts[i].customer = text("Customer number " + std::to_string(i));
            texts[i].street = text(std::to_string(i) + " Long Acre Road");
            for (int j = 0; j < LinesPerOrder; ++j)
                texts[i].skus[j] = text("SKU-" + std::to_string(i) + '-' + std::to_string(j));
        }
        return texts;
    }();
    // The order must be from 0 to Orders - 1, as the index is not checked.
    return all[order];
}

void add(const Ref<Value>& structure, const char16_t* name, Ref<Value> value) {
    structure->asStructure()->addAttribute(name, std::move(value));
}

// An order holds 16 scalars: four of its own, three in the address and three in each of three
// lines. A thousand orders and the two in the header make the 16,002 of OrderBook::Scalars.
Ref<Value> orderTree(int i) {
    const auto& texts = textsOf<std::u16string>(i);
    Ref<Value> address = Structure::create();
    add(address, u"Street", Scalar::create(texts.street));
    add(address, u"City", Scalar::create(u"Nottingham"));
    add(address, u"Postcode", Scalar::create(u"NG1 5FS"));

    Ref<Value> lines = Collection::create("vector");
    for (int j = 0; j < LinesPerOrder; ++j) {
        Ref<Value> line = Structure::create();
        add(line, u"Sku", Scalar::create(texts.skus[j]));
        // Order 7 ends with the line SKU-7-2, quantity 3, price 102.
        add(line, u"Quantity", Scalar::create(j + 1));
        add(line, u"Price", Scalar::create(100 + j));
        lines->asCollection()->add(std::move(line));
    }

    Ref<Value> order = Structure::create();
    add(order, u"OrderId", Scalar::create(i));
    add(order, u"Customer", Scalar::create(texts.customer));
    add(order, u"Status", Scalar::create(u"open"));
    add(order, u"Amount", Scalar::create(3 * i));
    add(order, u"Address", std::move(address));
    add(order, u"Lines", std::move(lines));
    return order;
}

nlohmann::json orderJson(int i) {
    const auto& texts = textsOf<std::string>(i);
    nlohmann::json address;
    address["Street"] = texts.street;
    address["City"] = "Nottingham";
    address["Postcode"] = "NG1 5FS";

    // Starts as null and becomes an array at the first push_back, as the other values become
    // objects at their first key.
    nlohmann::json lines;
    for (int j = 0; j < LinesPerOrder; ++j) {
        nlohmann::json line;
        line["Sku"] = texts.skus[j];
        line["Quantity"] = j + 1;
        line["Price"] = 100 + j;
        lines.push_back(std::move(line));
    }

    nlohmann::json order;
    order["OrderId"] = i;
    order["Customer"] = texts.customer;
    order["Status"] = "open";
    order["Amount"] = 3 * i;
    order["Address"] = std::move(address);
    order["Lines"] = std::move(lines);
    return order;
}

} // namespace

Ref<Value> tree() {
    Ref<Value> header = Structure::create();
    add(header, u"StreamID", Scalar::create(u"1234"));
    add(header, u"Source", Scalar::create(u"Branch office"));
    Ref<Value> orders = Collection::create("vector");
    for (int i = 0; i < Orders; ++i)
        orders->asCollection()->add(orderTree(i));

    Ref<Value> book = Structure::create();
    add(book, u"Header", std::move(header));
    add(book, u"Orders", std::move(orders));
    return book;
}

nlohmann::json json() {
    nlohmann::json book;
    book["Header"]["StreamID"] = "1234";
    book["Header"]["Source"] = "Branch office";
    // The reference stays good because nothing else is added to the book while the orders are
    // appended.
    nlohmann::json& orders = book["Orders"];
    for (int i = 0; i < Orders; ++i)
        orders.push_back(orderJson(i));
    return book;
}

} // namespace OrderBook
