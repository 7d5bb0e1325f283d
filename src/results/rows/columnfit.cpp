/*
 * Computes how far the phrase column shrinks so that the other columns and the Engine column
 * together fit the room.
 */
#include "columnfit.h"

#include "rowtexts.h"

#include <algorithm>
#include <numeric>

namespace velliqor {

int PhraseWidthBesideEngine(std::span<const int> widths, int engineWidth, int room)
{
    const int phrase = widths[kColumnPhrase];
    const int wanted = std::accumulate(widths.begin(), widths.end(), engineWidth);
    if (wanted <= room) return phrase;
    // Phrase 400, wanted 900, room 700: max(min(400, 100), 200) = 200. A phrase of 80 stays 80,
    // because min(80, 100) is the floor.
    return std::max(std::min(phrase, kMinPhraseWidthBesideEngine), phrase - (wanted - room));
}

}  // namespace velliqor
