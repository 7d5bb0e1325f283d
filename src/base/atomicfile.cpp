/*
 * Writes a file through a temporary sibling. The constructor refuses names ReasonNotToReplace
 * rejects, follows a symbolic link to its target and creates a new file with O_EXCL; Write loops
 * until every byte is out; Commit sets the mode, syncs, closes, renames over the target and syncs
 * the folder. The destructor closes and unlinks the temporary unless Commit cleared its name, so
 * an object dropped on an exception leaves the target as it was.
 */
#include "atomicfile.h"

#include "replaceable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace velliqor {

namespace {

[[noreturn]] void ThrowSystemError(int error) { throw std::system_error(error, std::generic_category()); }

// The folder part of a path: "a/b" gives "a", "/b" gives "/", a bare "b" gives ".".
std::string FolderOf(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

TAtomicFile::TAtomicFile(const std::string& fileName, const TAtomicFileOptions& options)
    : target_(fileName), newFileMode_(options.NewFileMode)
{
    if (const std::string reason = ReasonNotToReplace(fileName); !reason.empty()) throw std::runtime_error(reason);
    std::error_code error;
    if (std::filesystem::is_symlink(fileName, error)) {
        const std::filesystem::path resolved = std::filesystem::weakly_canonical(fileName, error);
        if (!error) target_ = resolved.string();
    }
    // With no slash in target_, rfind gives npos, and npos + 1 wraps to 0, so the whole name is
    // taken.
    const std::string name = target_.substr(target_.rfind('/') + 1);
    const std::string stem =
        FolderOf(target_) + "/" + (options.TemporaryPrefix.empty() ? "." + name + "." : options.TemporaryPrefix);
    // O_EXCL on names of our own rather than mkstemp, so that the umask
    // gives a new file its mode.
    for (unsigned attempt = 0;; ++attempt) {
        temporary_ = stem + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
        fd_ =
            ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, newFileMode_.value_or(0666));
        if (fd_ >= 0) return;
        // Only a name clash is retried, for 1001 attempts (0 to 1000); any other error throws at
        // once.
        if (errno != EEXIST || attempt == 1000) ThrowSystemError(errno);
    }
}

TAtomicFile::~TAtomicFile()
{
    if (fd_ >= 0) ::close(fd_);
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

void TAtomicFile::Write(const void* bytes, std::size_t count)
{
    const auto* at = static_cast<const char*>(bytes);
    while (count > 0) {
        const ssize_t written = ::write(fd_, at, count);
        if (written < 0) {
            if (errno == EINTR) continue;
            ThrowSystemError(errno);
        }
        at += written;
        count -= static_cast<std::size_t>(written);
    }
}

void TAtomicFile::Commit()
{
    struct stat old;
    const bool replaces = ::stat(target_.c_str(), &old) == 0;
    if (replaces && ::fchmod(fd_, old.st_mode & 07777) != 0) ThrowSystemError(errno);
    // The umask may have taken bits of a mode that is asked for whole.
    if (!replaces && newFileMode_ && ::fchmod(fd_, *newFileMode_) != 0) ThrowSystemError(errno);
    if (::fsync(fd_) != 0) ThrowSystemError(errno);
    const int closed = ::close(fd_);
    // Cleared before the check, so the destructor never closes the descriptor a second time.
    fd_ = -1;
    if (closed != 0) ThrowSystemError(errno);
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) ThrowSystemError(errno);
    // The temporary name is now the target's, so the destructor must not unlink it.
    temporary_.clear();
    // The rename itself must reach the disk before the file counts as written.
    const int folder = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

}  // namespace velliqor
