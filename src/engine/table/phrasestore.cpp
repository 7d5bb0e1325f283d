#include "phrasestore.h"

#include <cstring>

namespace velliqor {

std::string_view TPhraseStore::Store(std::string_view phrase)
{
    // Never a null view: callers hand phrases to memchr and memcpy.
    if (phrase.empty()) return std::string_view("", 0);
    char* at;
    if (phrase.size() > kBlockSize / 4) {
        // A long phrase gets a block of its own; the current one keeps its room.
        at = blocks_.emplace_back(std::make_unique<char[]>(phrase.size())).get();
    } else {
        if (phrase.size() > room_) {
            block_ = blocks_.emplace_back(std::make_unique<char[]>(kBlockSize)).get();
            room_ = kBlockSize;
        }
        at = block_ + (kBlockSize - room_);
        room_ -= phrase.size();
    }
    std::memcpy(at, phrase.data(), phrase.size());
    return {at, phrase.size()};
}

void TPhraseStore::Clear()
{
    blocks_.clear();
    block_ = nullptr;
    room_ = 0;
}

}  // namespace velliqor
