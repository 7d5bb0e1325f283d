#pragma once
// Reading an inflating stream to its end or to its error.

#include "streams/zlibstream.h"
#include "teststreams.h"

#include <string>

namespace velliqor::test {

struct TInflateOutcome {
    Bytes data;         // delivered before the end or the error
    std::string error;  // empty at a clean end
};

inline TInflateOutcome ReadUntilError(TStream& stream, std::size_t chunk)
{
    TInflateOutcome outcome;
    try {
        ReadAllInto(outcome.data, stream, chunk);
    } catch (const EZLibError& error) {
        outcome.error = error.what();
    }
    return outcome;
}

}  // namespace velliqor::test
