// Standard input as a stream: a pipe read in order, with the look back at
// its first bytes that telling the format needs.

#include "streams/filestream.h"
#include "streams/logdecoder.h"
#include "streams/pipestream.h"
#include "support/standardinput.h"
#include "support/testfiles.h"

#include <gtest/gtest.h>

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <thread>

namespace velliqor {
namespace {

// A pipe whose writing end a thread fills with `data` and then closes.
class TFilledPipe {
public:
    explicit TFilledPipe(std::string data) : data_(std::move(data))
    {
        EXPECT_EQ(::pipe(fds_), 0);
        writer_ = std::thread([this] {
            for (std::size_t done = 0; done < data_.size();) {
                const ssize_t n = ::write(fds_[1], data_.data() + done, data_.size() - done);
                if (n <= 0) break;
                done += static_cast<std::size_t>(n);
            }
            ::close(fds_[1]);
        });
    }
    ~TFilledPipe()
    {
        writer_.join();
        ::close(fds_[0]);
    }
    int ReadEnd() const { return fds_[0]; }

private:
    std::string data_;
    int fds_[2] = {-1, -1};
    std::thread writer_;
};

std::string Pattern(std::size_t size)
{
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>('a' + (i * 7) % 26);
    return data;
}

std::string ReadRest(TStream& stream, std::size_t step)
{
    std::string out;
    std::string buffer(step, '\0');
    for (std::size_t got; (got = stream.Read(buffer.data(), step)) > 0;) out.append(buffer, 0, got);
    return out;
}

TEST(PipeStream, ReadsInOrderAndLooksBackWithinItsFirstBlock)
{
    for (const std::size_t size : {std::size_t{0}, std::size_t{5}, std::size_t{300000}}) {
        SCOPED_TRACE(size);
        const std::string data = Pattern(size);
        TFilledPipe pipe(data);
        TPipeStream stream(pipe.ReadEnd());
        // Short data is known to end; long data has no size to tell yet.
        EXPECT_EQ(stream.Size(),
                  size < 131072 ? static_cast<std::int64_t>(size) : std::numeric_limits<std::int64_t>::max());

        char first[3] = {};
        const std::size_t got = stream.Read(first, sizeof first);
        EXPECT_EQ(std::string(first, got), data.substr(0, 3));
        stream.Seek(-static_cast<std::int64_t>(got), TSeekOrigin::Current);
        EXPECT_EQ(stream.Position(), 0);
        EXPECT_EQ(ReadRest(stream, 4099), data);
        EXPECT_EQ(stream.Position(), static_cast<std::int64_t>(size));
        if (size > 131072) {
            EXPECT_THROW(stream.SetPosition(0), EFileError) << "no way back past the first block";
        }
    }
}

TEST(PipeStream, ItsFirstBytesChooseTheReader)
{
    const std::string text = "10.0.0.1 - - \"GET / HTTP/1.1\" 200\n";
    TFilledPipe pipe(text);
    TPipeStream stream(pipe.ReadEnd());
    EXPECT_EQ(OpenLogDecoder(stream), nullptr);
    EXPECT_EQ(ReadRest(stream, 7), text) << "a plain pipe is read from its first byte";
}

// A writer with nothing to say holds no reader: the wait for the first block
// asks whether to go on while the pipe is silent, and keeps what came before.
TEST(PipeStream, ItsFirstBlockIsGivenUpWhenTheWaitSaysSo)
{
    test::THeldPipe pipe("abc");
    int asked = 0;
    TPipeStream stream(pipe.ReadEnd(), [&asked] { return ++asked == 3; });
    EXPECT_FALSE(pipe.WriterClosed()) << "the read waited for the writer";
    EXPECT_TRUE(stream.Cancelled());
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(ReadRest(stream, 7), "abc");
}

// Another thread can end a read that waits on a silent pipe past the first
// block; the data up to there was read.
TEST(PipeStream, CancelEndsAReadWaitingOnASilentPipe)
{
    const std::string data = Pattern(131072 + 10);
    test::THeldPipe pipe(data);
    TPipeStream stream(pipe.ReadEnd());
    std::string got;
    bool writerClosed = true;
    std::thread reader([&] {
        got = ReadRest(stream, 4099);
        writerClosed = pipe.WriterClosed();
    });
    // Once the pipe is drained, the reader has all the data and waits for more.
    while (!pipe.Drained()) std::this_thread::yield();
    stream.Cancel();
    reader.join();
    EXPECT_FALSE(writerClosed) << "the read waited for the writer";
    EXPECT_EQ(got, data);
    EXPECT_TRUE(stream.Cancelled());
}

// A gzip header is read forward only: a name far longer than the block a
// pipe keeps to look back in is read past like a short one.
TEST(PipeStream, AGzipHeaderLongerThanItsFirstBlockIsRead)
{
    const std::string text = "10.0.0.1 - - \"GET / HTTP/1.1\" 200\n";
    TFilledPipe pipe(test::GzipNamed(text, std::string(200 * 1024, 'n')));
    TPipeStream stream(pipe.ReadEnd());
    const std::unique_ptr<TStream> decoder = OpenLogDecoder(stream);
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(ReadRest(*decoder, 4096), text);
}

}  // namespace
}  // namespace velliqor
