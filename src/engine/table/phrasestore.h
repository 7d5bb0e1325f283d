#pragma once
// The phrase bytes of a table's entries, packed into blocks that never
// move, so that an entry's phrase stays where it was put until Clear.

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace velliqor {

class TPhraseStore {
public:
    // A copy of `phrase`, kept here; never a null view.
    std::string_view Store(std::string_view phrase);
    void Clear();

private:
    static constexpr std::size_t kBlockSize = 64 * 1024;
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* block_ = nullptr;  // the block that short phrases go to
    std::size_t room_ = 0;   // free bytes at its end
};

}  // namespace velliqor
