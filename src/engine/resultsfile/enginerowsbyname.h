#pragma once
// The table's engine rows, by which the rows of a results file are found:
// the one of the same name, letter case aside, charset and host text, where
// both have one (a file of version 1 keeps none). A row that none matches
// is appended; where its name is taken by another engine, it is named
// apart, by its charset where the row of its name has another ("Shop
// (GB18030)"), else by its host text ("Shop (shop-b.example/search)"), so
// that no two rows are shown alike. A table saved and read again finds its
// rows by those names.

#include "engine/table/ranges.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace velliqor::results {

class TEngineRowsByName {
public:
    explicit TEngineRowsByName(std::vector<TEngineLabel> rows);
    // The table's row for `row`, appended when new. A row without a host
    // text takes that of the first row with one that it matches.
    std::int32_t RowOf(const TEngineLabel& row);
    const std::vector<TEngineLabel>& Rows() const { return rows_; }

private:
    std::vector<TEngineLabel> rows_;
    std::unordered_map<std::string, std::int32_t> byName_;  // by the folded name
};

}  // namespace velliqor::results
