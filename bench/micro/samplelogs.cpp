/*
 * Builds the benchmark inputs once, on first use. GeneratedLog keeps an in-memory log in a
 * function-local static. LogFiles writes the same kind of log into a fresh temporary folder as a
 * plain file and a gzip file, then records their sizes and the line count. Both draw on Shape(),
 * so every run starts from the same seed. The static TTempFiles removes its folder when it is
 * destroyed at program exit. SplitLines returns views into the text it is given, so that text must
 * outlive them.
 */
#include "samplelogs.h"

#include "loggen/generate.h"
#include "loggen/sinks.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace velliqor::bench {

namespace {

// 64u << 20 is 67,108,864 bytes, which is 64 MiB.
constexpr std::size_t kInMemoryBytes = 64u << 20;
// About 64 MiB on disk too, so the file benchmarks compare with the in-memory ones.
constexpr std::int64_t kFileLines = 285000;

loggen::TLogShape Shape()
{
    loggen::TLogShape shape;
    shape.Seed = 20261212;
    return shape;
}

class TTempFiles {
public:
    TTempFiles()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "velliqor-bench-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place inside pattern's buffer, so pattern then names the
        // folder it created; if that fails, nothing is written and the constructor throws.
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
        folder_ = pattern;
        files_.Plain = folder_ + "/access.log";
        files_.Gzip = folder_ + "/access.log.gz";
        Write(files_.Plain, false);
        Write(files_.Gzip, true);
        // The sizes are read only after Write has closed its sink, so they cover the whole written
        // file.
        files_.PlainBytes = static_cast<std::int64_t>(std::filesystem::file_size(files_.Plain));
        files_.GzipBytes = static_cast<std::int64_t>(std::filesystem::file_size(files_.Gzip));
        files_.Lines = kFileLines;
    }
    ~TTempFiles()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    const TLogFiles& Files() const { return files_; }

private:
    static void Write(const std::string& path, bool gzip)
    {
        // Each file gets its own line maker built from the same seeded shape.
        loggen::TLineMaker maker(Shape());
        loggen::TFileSink file(path);
        if (gzip) {
            loggen::TGzipSink compressed(file, 6);
            loggen::GenerateLines(maker, kFileLines, compressed);
            compressed.Close();
        } else {
            loggen::GenerateLines(maker, kFileLines, file);
            file.Close();
        }
    }

    std::string folder_;
    TLogFiles files_;
};

}  // namespace

const std::string& GeneratedLog()
{
    // Generated on the first call only, since C++ initializes a local static once even across
    // threads; later calls return the same string.
    static const std::string log = loggen::GenerateText(Shape(), kInMemoryBytes);
    return log;
}

const TLogFiles& LogFiles()
{
    // Writing both files happens on the first call; the folder goes when this static is destroyed
    // at exit.
    static const TTempFiles files;
    return files.Files();
}

std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // Example: "a\nb" gives "a" (start moves to 2), then find returns npos so "b" runs to the end;
    // "a\nb\n" gives no empty last entry, because start reaches size; empty text gives an empty
    // vector.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace velliqor::bench
