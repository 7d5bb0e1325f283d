#include "sortcode.h"

namespace velliqor {

std::int32_t NextSortCode(std::int32_t current, std::int32_t requested)
{
    if (requested != current) return requested;
    // Negated in two's complement: the most negative code stays itself
    // instead of overflowing (it does not sort either way).
    return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(current));
}

bool IsSortKeyChecked(std::int32_t sortCode, std::int32_t key)
{
    return key >= 1 && key <= 4 && (sortCode == key || sortCode == -key);
}

bool IsReverseChecked(std::int32_t sortCode) { return sortCode < 0; }

std::int32_t SetSortCode(TVisibleList& list, std::int32_t& sortCode, std::int32_t requested,
                         std::int32_t focusedRow)
{
    const std::int32_t code = NextSortCode(sortCode, requested);
    const TRange* focused = list.At(focusedRow);
    sortCode = code;
    SortVisibleList(list, code);
    return focused ? list.IndexOf(focused) : -1;
}

}  // namespace velliqor
