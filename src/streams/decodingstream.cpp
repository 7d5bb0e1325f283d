/*
 * Drives a format's Decode over the input buffer until the caller's count is met, the data ends,
 * or an error is stored. Seek always refuses.
 */
#include "decodingstream.h"

namespace velliqor {

std::size_t TDecodingStream::Read(void* buffer, std::size_t count)
{
    auto* const out = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    try {
        while (done < count && !ended_ && error_.empty()) {
            const bool inputEnded = !input_.Fill();
            const TStep step = Decode(input_.Data(), input_.Size(), out + done, count - done, inputEnded);
            done += step.Produced;
            ended_ = step.Ended;
            if (step.Trailing) {
                // SkipToEnd counts the bytes still buffered along with the rest of the source, so
                // the step's Consumed is not applied.
                trailing_ = step.TrailingBefore + input_.SkipToEnd();
                break;
            }
            input_.Consume(step.Consumed);
            // Input gone, nothing produced and no end reached means the file stopped inside a
            // stream.
            if (!ended_ && inputEnded && step.Produced == 0) error_ = "unexpected end of file";
        }
    } catch (const EDecodeError& e) {
        error_ = e.what();
    }
    // What came before the error is delivered first; the error comes with
    // the next read.
    if (!error_.empty() && done == 0 && count > 0) throw EDecodeError(error_);
    return done;
}

std::int64_t TDecodingStream::Seek(std::int64_t, TSeekOrigin)
{
    throw EDecodeError("Invalid decoding stream operation!");
}

}  // namespace velliqor
