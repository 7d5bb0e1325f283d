// The stored filter list at the sizes people keep: written over a longer and
// a shorter stored list, it comes back as it was, in order.

#include "settings/filterlist.h"
#include "settings/registry.h"
#include "support/storefolders.h"

#include <gtest/gtest.h>

#include <string>

namespace velliqor {
namespace {

TStoredFilters NumberedFilters(int count, const std::string& text)
{
    TStoredFilters filters;
    for (int i = 0; i < count; ++i) filters.emplace_back(text + " " + std::to_string(i), i % 4);
    return filters;
}

void Save(const TStoredFilters& filters)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(kFiltersKey));
    SaveFilters(registry, filters);
    ASSERT_TRUE(registry.Release());
}

TStoredFilters Load()
{
    TRegistry registry;
    TStoredFilters filters;
    EXPECT_TRUE(registry.OpenKeyReadOnly(kFiltersKey));
    LoadFilters(registry, filters);
    return filters;
}

TEST(FilterList, LongListsReplaceEachOtherWhole)
{
    const test::TStoreFolders folders;
    for (const TStoredFilters& filters :
         {NumberedFilters(20000, "first"), NumberedFilters(30000, "longer"), NumberedFilters(5000, "shorter")}) {
        Save(filters);
        EXPECT_EQ(Load(), filters);
    }
    const TRegDocument document = folders.UserDocument();
    const TRegKey* key = document.FindKey("HKEY_CURRENT_USER\\Software\\Velliqor\\Filters\\.Default");
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(key->Values().size(), 5000u);
    for (std::size_t i = 0; i < key->Values().size(); ++i) ASSERT_EQ(key->Values()[i].Name, std::to_string(i));
}

}  // namespace
}  // namespace velliqor
