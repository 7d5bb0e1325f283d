/*
 * Builds the inputs of the loader's tests: a temporary folder that is removed with all it holds
 * when the object goes, log lines, gzip streams made in memory with zlib, the output of outside
 * compressing tools run through a shell pipe, and file-system nodes that are not regular files.
 * CompressedBy writes its input into its own TTempFolder and feeds that file to the command.
 * MakeNamesOfNoFile and NodeIdentity work as a pair: the first makes the special nodes, and the
 * second gives a text to compare before and after a write, so a test can tell that a node was left
 * alone.
 */
#include "testfiles.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace velliqor::test {

TTempFolder::TTempFolder()
{
    // mkdtemp replaces the trailing six X's in place, so the pattern must be a writable buffer. It
    // throws rather than leave path_ empty.
    std::string pattern = (std::filesystem::temp_directory_path() / "velliqor-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TTempFolder::~TTempFolder()
{
    // The error_code overload keeps remove_all from throwing out of a destructor. A folder that
    // cannot be removed is left behind.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string LogLine(const std::string& referrer)
{
    return "10.0.0.1 - - [12/Dec/2026:10:18:00 +0000] \"GET / HTTP/1.1\" 200 512 \"" + referrer +
           "\" \"Mozilla/5.0\"\n";
}

std::string TTempFolder::Write(const std::string& name, const std::string& bytes) const
{
    const std::string path = path_ + "/" + name;
    // Binary mode writes the bytes as given. The check after the write catches both a failed open
    // and a failed write.
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
    return path;
}

namespace {

std::string GzipWith(const std::string& data, gz_header* header)
{
    // windowBits of 15 + 16 asks zlib for a gzip wrapper (header and trailer) instead of a zlib
    // one.
    z_stream z{};
    if (deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    if (header && deflateSetHeader(&z, header) != Z_OK) throw std::runtime_error("deflateSetHeader");
    const std::size_t headerRoom = header && header->name ? std::strlen(reinterpret_cast<char*>(header->name)) : 0;
    // A single Z_FINISH call must finish the stream, so the whole buffer is sized up front:
    // deflateBound for the data, plus room for the header's name and a margin on top.
    std::string out(deflateBound(&z, data.size()) + headerRoom + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int r = deflate(&z, Z_FINISH);
    deflateEnd(&z);
    // Any result but Z_STREAM_END means deflate did not finish in one call, so the buffer is
    // dropped.
    if (r != Z_STREAM_END) throw std::runtime_error("deflate");
    // total_out is the number of bytes written, which trims the zero padding.
    out.resize(z.total_out);
    return out;
}

}  // namespace

std::string Gzip(const std::string& data) { return GzipWith(data, nullptr); }

std::string GzipNamed(const std::string& data, const std::string& name, THeaderCrc crc)
{
    gz_header header{};
    // header.name points into this copy, which must live until GzipWith returns.
    std::string field = name;
    header.name = reinterpret_cast<Bytef*>(field.data());
    // hcrc makes zlib write the header's CRC-16 for both Matching and Wrong. Wrong then damages it
    // below.
    header.hcrc = crc != THeaderCrc::None;
    header.os = 3;
    // With a 5-byte name, the header CRC begins at byte 16: 10 fixed bytes, the name, then its
    // zero. Flipping bit 0 there leaves the deflate data and the trailer intact.
    std::string packed = GzipWith(data, &header);
    // The CRC follows the fixed header and the name with its zero.
    if (crc == THeaderCrc::Wrong) packed[10 + name.size() + 1] ^= 1;
    return packed;
}

std::string CompressedBy(const std::string& command, const std::string& data)
{
    const TTempFolder dir;
    const std::string input = dir.Write("input", data);
    // The tool reads the file through a shell redirect. The path is single-quoted so that blanks
    // in it pass through.
    std::FILE* pipe = ::popen((command + " <'" + input + "'").c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot run " + command);
    std::string out;
    char block[65536];
    // Reads until fread returns 0, at the end of the tool's output.
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, pipe)) > 0;) out.append(block, n);
    // pclose gives the command's wait status. Any nonzero status throws, including a shell that
    // could not find the tool.
    if (::pclose(pipe) != 0) throw std::runtime_error(command + " failed (is it installed?)");
    return out;
}

std::vector<TNoFileName> MakeNamesOfNoFile(const std::string& folder)
{
    const std::string notAFile = "Not a regular file";
    std::vector<TNoFileName> names;
    const auto link = [&](const std::string& name, const std::string& target) {
        const std::string path = folder + "/" + name;
        std::filesystem::create_symlink(target, path);
        return path;
    };
    // A null device: were it replaced, the system's own would be safe.
    if (const std::string device = folder + "/device"; ::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        names.push_back({device, notAFile});
        // The target "device" is relative, so it resolves inside `folder`.
        names.push_back({link("to device", "device"), notAFile});
    }
    const std::string fifo = folder + "/fifo";
    if (::mkfifo(fifo.c_str(), 0666) != 0) throw std::runtime_error("cannot make " + fifo);
    names.push_back({fifo, notAFile});
    names.push_back({link("to fifo", fifo), notAFile});
    // "loop back" points to "loop" and "loop" points to "loop back". Only "loop" is listed, and
    // following it never ends at a file.
    link("loop back", "loop");
    names.push_back({link("loop", "loop back"), "Too many levels of symbolic links"});
    return names;
}

std::string NodeIdentity(const std::string& path)
{
    struct stat status;
    // lstat describes a link itself, not its target. A missing path gives "missing" instead of
    // throwing.
    if (::lstat(path.c_str(), &status) != 0) return "missing";
    // A node replaced under the same name gets another inode, so its text differs even when the
    // type and device match.
    std::string identity =
        std::to_string(status.st_mode) + " " + std::to_string(status.st_ino) + " " + std::to_string(status.st_rdev);
    if (S_ISLNK(status.st_mode)) identity += " -> " + std::filesystem::read_symlink(path).string();
    return identity;
}

}  // namespace velliqor::test
