// Opening, reading and seeking files read-only.

#include "streams/filestream.h"

#include "deflatefixtures.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velliqor::test {
namespace {

// The descriptor the next open() would get: POSIX hands out the lowest free one.
int NextDescriptor()
{
    const int fd = ::open("/dev/null", O_RDONLY);
    ::close(fd);
    return fd;
}

struct TOpenFailureCase {
    const char* name;
    std::string path;
    std::string reason;
};

TEST(TFileStream, RefusesWhatCannotBeReadAsAFile)
{
    const TTempDir dir;
    const std::string fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ::mkdir((dir / "folder").c_str(), 0700);

    // A pipe named as a file (/dev/stdin in a pipeline, a process
    // substitution) is what standard input is for.
    const std::string pipeHint = "Not a regular file; to read a pipe, name it as - and redirect it to standard input";
    const TOpenFailureCase cases[] = {
        {"missing file", dir / "missing.log", "No such file or directory"},
        {"directory", dir / "folder", "Is a directory"},
        // Without a writer, a blocking open of a FIFO would wait forever.
        {"fifo", fifo, pipeHint},
        {"device", "/dev/null", "Not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = NextDescriptor();
        try {
            TFileStream file(c.path);
            ADD_FAILURE() << "opened";
        } catch (const EFileError& error) {
            EXPECT_EQ(std::string(error.what()), c.reason);
        }
        EXPECT_EQ(NextDescriptor(), before) << "descriptor leaked";
    }
}

// The files of /proc report a size of 0 and refuse to seek to their end,
// yet hold text.
TEST(TFileStream, AFileReportingNoSizeIsReadToItsEnd)
{
    TFileStream file("/proc/self/status");
    EXPECT_EQ(file.Size(), 0);
    EXPECT_EQ(file.Position(), 0);
    char buffer[4096];
    const std::string text(buffer, file.Read(buffer, sizeof buffer));
    EXPECT_EQ(text.rfind("Name:", 0), 0u) << text;
}

TEST(TFileStream, DescriptorIsBlockingAndClosedOnExec)
{
    const TTempDir dir;
    const int fd = NextDescriptor();
    TFileStream file(dir.Write("a.log", {'x'}));
    const int descriptorFlags = ::fcntl(fd, F_GETFD);
    const int statusFlags = ::fcntl(fd, F_GETFL);
    ASSERT_GE(descriptorFlags, 0);
    ASSERT_GE(statusFlags, 0);
    EXPECT_TRUE(descriptorFlags & FD_CLOEXEC);
    EXPECT_FALSE(statusFlags & O_NONBLOCK);
}

TEST(TFileStream, ReadsSeeksAndTellsSize)
{
    const TTempDir dir;
    const Bytes data = RandomBytes(1000);
    TFileStream file(dir.Write("a.log", data));
    EXPECT_EQ(file.FileName(), dir / "a.log");

    EXPECT_EQ(file.Size(), 1000);
    EXPECT_EQ(file.Position(), 0);
    EXPECT_EQ(file.Seek(100, TSeekOrigin::Begin), 100);

    std::uint8_t buffer[2000];
    ASSERT_EQ(file.Read(buffer, 10), 10u);
    EXPECT_TRUE(std::equal(buffer, buffer + 10, data.begin() + 100));
    EXPECT_EQ(file.Size(), 1000);
    EXPECT_EQ(file.Position(), 110) << "Size must not move the position";

    EXPECT_EQ(file.Seek(-20, TSeekOrigin::Current), 90);
    EXPECT_EQ(file.Seek(-1, TSeekOrigin::End), 999);
    ASSERT_EQ(file.Read(buffer, 10), 1u);
    EXPECT_EQ(buffer[0], data[999]);
    EXPECT_EQ(file.Read(buffer, 10), 0u);

    file.SetPosition(0);
    ASSERT_EQ(file.Read(buffer, sizeof buffer), 1000u);
    EXPECT_TRUE(std::equal(buffer, buffer + 1000, data.begin()));

    EXPECT_THROW(file.Seek(-1, TSeekOrigin::Begin), EFileError);
}

// A failing read must not pass for the end of the file. Linux's view of a
// process's own memory is a regular file that fails with EIO where nothing
// is mapped, such as address 0.
TEST(TFileStream, ReadFailureIsAnError)
{
    const std::string name = "/proc/self/mem";
    if (::access(name.c_str(), R_OK) != 0) {
        GTEST_SKIP() << name << " is not available here";
    }
    TFileStream file(name);
    char buffer[16];
    try {
        file.Read(buffer, sizeof buffer);
        ADD_FAILURE() << "read succeeded";
    } catch (const EFileError& error) {
        EXPECT_EQ(std::string(error.what()), "Input/output error");
    }
}

TEST(TFileStream, PositionsBeyondFourGiB)
{
    const TTempDir dir;
    const std::string name = dir / "sparse.log";
    constexpr std::int64_t kFar = (std::int64_t{5} << 30) + 3;
    {
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        const bool written = ::pwrite(fd, "far", 3, kFar) == 3;
        ::close(fd);
        if (!written) {
            GTEST_SKIP() << "the temporary file system cannot hold a sparse 5 GiB file";
        }
    }
    TFileStream file(name);
    EXPECT_EQ(file.Size(), kFar + 3);
    EXPECT_EQ(FileSizeOf(name), kFar + 3);
    EXPECT_EQ(file.Seek(kFar, TSeekOrigin::Begin), kFar);
    char buffer[8] = {};
    ASSERT_EQ(file.Read(buffer, sizeof buffer), 3u);
    EXPECT_EQ(std::string(buffer, 3), "far");
    EXPECT_EQ(file.Position(), kFar + 3);
}

TEST(FileSizeOf, ReportsSizeOrMinusOne)
{
    const TTempDir dir;
    EXPECT_EQ(FileSizeOf(dir / "missing.log"), -1);
    EXPECT_EQ(FileSizeOf(dir.Write("empty.log", {})), 0);
    EXPECT_EQ(FileSizeOf(dir.Write("some.log", RandomBytes(12345))), 12345);
}

}  // namespace
}  // namespace velliqor::test
