#pragma once

#include "metaobjects/Value.h"

#include <nlohmann/json.hpp>

// The same tree for Ravelin and for its peer: a header and 1,000 orders of three lines each.
namespace OrderBook {

inline constexpr int Orders = 1000;
inline constexpr int Scalars = 16002;

Ref<MetaObjects::Value> tree();
nlohmann::json json();

} // namespace OrderBook
