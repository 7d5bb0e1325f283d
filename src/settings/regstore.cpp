/*
 * Finds the settings file of each root from the XDG variables, reads it into a parsed snapshot,
 * and commits a session's changes to it. A commit runs in a fixed order: create the folder, follow
 * symbolic links to the real file, take an exclusive lock on a separate lock file, and delete
 * temporaries that dead writers left. It then re-reads and parses the file, replays the changes
 * and, when the text differs or the file was damaged, keeps the damaged bytes aside and replaces
 * the file whole. ReadRaw and Parse serve both reading and committing, so both judge a file's
 * state the same way. Failures inside a commit end as a SettingsWarning and a false result.
 */
#include "regstore.h"

#include "base/atomicfile.h"
#include "warning.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>

namespace velliqor {

namespace {

std::string SystemError(int error) { return std::strerror(error); }

// A set variable that holds an absolute path; relative ones are ignored, as
// the XDG rules ask.
std::string AbsoluteFolder(std::string_view folder)
{
    // An unset or empty variable gives the empty string, which callers take as "not set".
    return !folder.empty() && folder.front() == '/' ? std::string(folder) : std::string();
}

std::string ParentFolder(const std::string& fileName)
{
    // Examples: "/a/b.reg" gives "/a", "/b.reg" gives "/", and "b.reg" gives ".".
    const std::size_t slash = fileName.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : fileName.substr(0, slash);
}

std::string BaseName(const std::string& fileName)
{
    const std::size_t slash = fileName.rfind('/');
    return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

// mkdir -p; the folders are private, as the XDG rules ask. On failure
// `error` says why.
bool MakeFolders(const std::string& folder, std::string& error)
{
    std::string path;
    std::size_t pos = 0;
    // Creates each prefix in turn: for "/a/b" the empty prefix before the leading slash is
    // skipped, then "/a" and "/a/b" are made, and an existing one (EEXIST) is no failure.
    while (pos <= folder.size()) {
        std::size_t slash = folder.find('/', pos);
        if (slash == std::string::npos) slash = folder.size();
        path = folder.substr(0, slash);
        pos = slash + 1;
        if (path.empty()) continue;
        if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
            error = SystemError(errno);
            return false;
        }
    }
    // EEXIST also comes from a plain file in the way, so this stat checks that the whole path
    // really is a folder.
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) {
        error = SystemError(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        error = "not a folder";
        return false;
    }
    return true;
}

bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than asked, so the loop resumes at the offset and retries an
        // interrupted call; zero or an error is failure, with errno left for the caller.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A file's bytes before parsing; Problem is set only when State is Unreadable.
struct TRawStore {
    TStoreState State = TStoreState::Missing;
    std::string Bytes;
    std::string Problem;
};

TRawStore ReadRaw(const std::string& fileName)
{
    TRawStore raw;
    // O_NONBLOCK keeps the open from waiting on a FIFO placed at the store's name; the fstat below
    // then refuses anything but a regular file.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        // A missing file, or a path through something that is not a folder, is an empty root:
        // State stays Missing.
        if (errno == ENOENT || errno == ENOTDIR) return raw;
        raw.State = TStoreState::Unreadable;
        raw.Problem = SystemError(errno);
        return raw;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        raw.State = TStoreState::Unreadable;
        raw.Problem = "not a regular file";
        ::close(fd);
        return raw;
    }
    char buffer[65536];
    while (true) {
        // Reads to end of file in 64 KiB chunks and retries interrupted reads; after a read error
        // the bytes already read are not used, since Parse only parses a Loaded file.
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            raw.State = TStoreState::Unreadable;
            raw.Problem = SystemError(errno);
            ::close(fd);
            return raw;
        }
        if (n == 0) break;
        raw.Bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    raw.State = TStoreState::Loaded;
    return raw;
}

TStoreSnapshot Parse(const TRawStore& raw)
{
    TStoreSnapshot snapshot;
    snapshot.State = raw.State;
    snapshot.Problem = raw.Problem;
    // Missing and Unreadable pass through with an empty document.
    if (raw.State != TStoreState::Loaded) return snapshot;
    TRegParseResult parsed = ParseRegText(raw.Bytes);
    if (!parsed.Ok) {
        // A failure of the whole text gives Corrupt with no document; lines the parser could skip
        // instead are left in Skipped of a Loaded snapshot.
        snapshot.State = TStoreState::Corrupt;
        snapshot.Problem = "line " + std::to_string(parsed.ErrorLine) + ": " + parsed.Error;
        return snapshot;
    }
    snapshot.Document = std::move(parsed.Document);
    snapshot.Skipped = std::move(parsed.Skipped);
    return snapshot;
}

// Enough to find a typo; a file full of bad lines would bury the other
// warnings.
constexpr std::size_t kNamedSkippedLines = 10;

// "line 3" or "lines 3, 8 and 12", the first few.
std::string LineNumbers(const std::vector<TRegSkippedLine>& skipped)
{
    std::string text = skipped.size() == 1 ? "line " : "lines ";
    const std::size_t named = std::min(skipped.size(), kNamedSkippedLines);
    for (std::size_t i = 0; i < named; ++i) {
        if (i > 0) text += i + 1 == skipped.size() ? " and " : ", ";
        text += std::to_string(skipped[i].Line);
    }
    if (named < skipped.size()) text += " and " + std::to_string(skipped.size() - named) + " more";
    return text;
}

// The file a store's name stands for: symbolic links followed to the end, a
// relative target taken from its link's folder. A name that does not exist
// (a dangling link's end too) is the file to create. False with the reason
// when the links go round or cannot be read.
bool ResolveLinks(const std::string& fileName, std::string& target, std::string& error)
{
    constexpr int kMaxLinks = 40;  // as the kernel allows
    target = fileName;
    // At most kMaxLinks + 1 lstat calls, so a chain of more than 40 links ends in ELOOP.
    for (int links = 0; links <= kMaxLinks; ++links) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0) {
            // A missing name, whether the one given or a dangling link's target, is the file to
            // create.
            if (errno == ENOENT) return true;
            error = target + ": " + SystemError(errno);
            return false;
        }
        if (!S_ISLNK(st.st_mode)) return true;
        char link[PATH_MAX];
        const ssize_t n = ::readlink(target.c_str(), link, sizeof link);
        // A result that fills the whole buffer may have been cut short, so it is refused as too
        // long rather than used.
        if (n <= 0 || static_cast<std::size_t>(n) == sizeof link) {
            error = target + ": " + SystemError(n < 0 ? errno : ENAMETOOLONG);
            return false;
        }
        const std::string next(link, static_cast<std::size_t>(n));
        // A relative target is joined to its link's folder: "/c/velliqor/user.reg" pointing to
        // "../x.reg" becomes "/c/velliqor/../x.reg".
        target = next.front() == '/' ? next : ParentFolder(target) + "/" + next;
    }
    error = fileName + ": " + SystemError(ELOOP);
    return false;
}

// The lock lives in its own file: the store itself is replaced on every
// commit, and a lock on a replaced file guards nothing.
class TStoreLock {
public:
    explicit TStoreLock(const std::string& fileName)
    {
        const std::string lockName = fileName + ".lock";
        // A link here could make the lock create or lock any file the user
        // may write, or let two names of one store take different locks.
        fd_ = ::open(lockName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0600);
        if (fd_ < 0) {
            error_ = lockName + (errno == ELOOP ? std::string(" is a symbolic link") : ": " + SystemError(errno));
            return;
        }
        // flock waits while another writer holds the lock; a signal that interrupts the wait just
        // restarts it.
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno == EINTR) continue;
            error_ = lockName + ": " + SystemError(errno);
            ::close(fd_);
            fd_ = -1;
            return;
        }
    }
    // Closing the descriptor releases the lock, so the lock lasts exactly as long as the object.
    ~TStoreLock()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    TStoreLock(const TStoreLock&) = delete;
    TStoreLock& operator=(const TStoreLock&) = delete;

    bool Held() const { return fd_ >= 0; }
    const std::string& Error() const { return error_; }

private:
    int fd_ = -1;
    std::string error_;
};

// For "/c/user.reg" the prefix is "user.reg.tmp-", matched against the bare names in the folder.
std::string TemporaryPrefix(const std::string& fileName) { return BaseName(fileName) + ".tmp-"; }

// Run under the lock: no other writer is between creating and renaming a
// temporary file then, so every one found was left by a writer that died.
void RemoveStaleTemporaries(const std::string& fileName)
{
    // An unopenable folder or a failed unlink leaves files behind but does not stop the commit.
    const std::string folder = ParentFolder(fileName);
    const std::string prefix = TemporaryPrefix(fileName);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        // A prefix match: every entry whose name starts with the prefix is deleted, whatever
        // follows it.
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0) {
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

std::string Timestamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    // Local time as year, month, day, hour, minute and second with a single dash, fifteen
    // characters that fit the 32-byte buffer.
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Copies the bytes of a file that cannot be parsed, whole or in part, to a
// name of its own, never replacing another file; the copy is synced before
// the original may go.
bool KeepAside(const std::string& fileName, const std::string& bytes, std::string& keptName, std::string& error)
{
    const std::string stem = fileName + ".corrupt-" + Timestamp();
    // Tries the stem, then stem-2 up to stem-999. O_EXCL makes creation fail on an existing name
    // instead of overwriting it, so a second damaged save in the same second takes the next
    // suffix.
    for (int attempt = 1; attempt < 1000; ++attempt) {
        keptName = attempt == 1 ? stem : stem + "-" + std::to_string(attempt);
        const int fd = ::open(keptName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) {
            error = SystemError(errno);
            return false;
        }
        const bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
        // errno still holds the failed write's or fsync's reason here, read before close can
        // change it.
        if (!ok) error = SystemError(errno);
        ::close(fd);
        // A partial or unsynced copy is removed, so no incomplete copy passes for the kept file.
        if (!ok) ::unlink(keptName.c_str());
        return ok;
    }
    error = "no free name";
    return false;
}

// The temporary file is named as RemoveStaleTemporaries looks for it; a new
// store is the user's alone.
bool ReplaceFile(const std::string& fileName, const std::string& text, std::string& error)
{
    try {
        // Failures that TAtomicFile reports as std::runtime_error become `error` instead of
        // leaving this function.
        TAtomicFile file(fileName, {.TemporaryPrefix = TemporaryPrefix(fileName), .NewFileMode = 0600});
        file.Write(text.data(), text.size());
        file.Commit();
        return true;
    } catch (const std::runtime_error& e) {
        error = e.what();
        return false;
    }
}

}  // namespace

const char* RootKeyName(TRootKey root)
{
    // Every root other than LocalMachine names the current user.
    return root == TRootKey::LocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

std::string StoreFileName(TRootKey root)
{
    std::string folder;
    // The user's file lies under XDG_CONFIG_HOME if it is absolute, else under HOME/.config if
    // HOME is absolute, else there is no file at all (empty).
    if (root == TRootKey::CurrentUser) {
        const char* configHome = std::getenv("XDG_CONFIG_HOME");
        folder = AbsoluteFolder(configHome ? configHome : "");
        if (folder.empty()) {
            const char* home = std::getenv("HOME");
            const std::string homeFolder = AbsoluteFolder(home ? home : "");
            if (homeFolder.empty()) return {};
            folder = homeFolder + "/.config";
        }
        return folder + "/velliqor/user.reg";
    }
    const char* configDirs = std::getenv("XDG_CONFIG_DIRS");
    std::string_view dirs = configDirs ? configDirs : "";
    // The machine's folder is the first absolute entry of XDG_CONFIG_DIRS: "rel:/opt/xdg:/etc/xdg"
    // skips "rel" and gives "/opt/xdg"; empty entries are skipped the same way.
    while (folder.empty() && !dirs.empty()) {
        const std::size_t colon = dirs.find(':');
        folder = AbsoluteFolder(dirs.substr(0, colon));
        dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
    }
    if (folder.empty()) folder = "/etc/xdg";
    return folder + "/velliqor/machine.reg";
}

TStoreSnapshot ReadStore(const std::string& fileName) { return Parse(ReadRaw(fileName)); }

void WarnSkippedLines(const std::string& fileName, const std::vector<TRegSkippedLine>& skipped)
{
    // Uses the same limit as LineNumbers, so a file of many bad lines gives at most eleven
    // warnings.
    const std::size_t named = std::min(skipped.size(), kNamedSkippedLines);
    for (std::size_t i = 0; i < named; ++i) {
        SettingsWarning(fileName + " line " + std::to_string(skipped[i].Line) + " cannot be parsed (" +
                        skipped[i].Reason + "); it is skipped");
    }
    if (named < skipped.size()) {
        SettingsWarning(fileName + ": " + std::to_string(skipped.size() - named) +
                        " more lines cannot be parsed; they are skipped");
    }
}

void ApplyChanges(TRegDocument& document, const std::vector<TStoreChange>& changes)
{
    using TKind = TStoreChange::TKind;
    // Changes apply in session order: a ClearKey then a SetValue leaves only the new value, while
    // a SetValue then a ClearKey empties the key.
    for (const TStoreChange& change : changes) {
        switch (change.Kind) {
        case TKind::CreateKey:
            // CreateKey adds the key only when it is absent; SetValue calls AddKey without that
            // check.
            if (!document.KeyExists(change.KeyPath)) document.AddKey(change.KeyPath);
            break;
        case TKind::SetValue:
            document.AddKey(change.KeyPath).Set(change.Value);
            break;
        case TKind::DeleteValue:
            // Deleting from, or clearing, a key the file no longer holds does nothing.
            if (TRegKey* key = document.FindKey(change.KeyPath)) key->Remove(change.Value.Name);
            break;
        case TKind::ClearKey:
            if (TRegKey* key = document.FindKey(change.KeyPath)) key->Clear();
            break;
        }
    }
}

bool PrepareStoreFolder(const std::string& fileName)
{
    // An empty name is what StoreFileName returns when no folder can be named.
    if (fileName.empty()) return false;
    const std::string folder = ParentFolder(fileName);
    std::string error;
    // Write and search permission are needed to create the lock and temporary files in the folder
    // and rename one over the store.
    return MakeFolders(folder, error) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

std::string StoreFolderProblem(const std::string& fileName)
{
    if (fileName.empty()) return "no folder is named for them (neither XDG_CONFIG_HOME nor HOME is an absolute path)";
    const std::string folder = ParentFolder(fileName);
    std::string error;
    if (!MakeFolders(folder, error)) return "its folder " + folder + " cannot be created (" + error + ")";
    return {};
}

bool CommitStore(const std::string& fileName, const std::vector<TStoreChange>& changes)
{
    const std::string failure = "settings not saved to " + fileName + ": ";
    if (!PrepareStoreFolder(fileName)) {
        SettingsWarning(failure + "its folder cannot be created or written");
        return false;
    }
    // Everything below works on the link's target: a rename over the link
    // would replace it by a plain file.
    std::string target;
    std::string error;
    if (!ResolveLinks(fileName, target, error)) {
        SettingsWarning(failure + error);
        return false;
    }
    // The lock is taken on the resolved target, so every name that reaches one file, through links
    // or not, shares one lock file.
    const TStoreLock lock(target);
    if (!lock.Held()) {
        SettingsWarning(failure + lock.Error());
        return false;
    }
    RemoveStaleTemporaries(target);

    // Re-read under the lock, so changes another process committed since this session read the
    // file are kept, and the session's changes are replayed on top.
    const TRawStore raw = ReadRaw(target);
    TStoreSnapshot current = Parse(raw);
    // Missing and Corrupt go on, and both start from an empty document.
    if (current.State == TStoreState::Unreadable) {
        SettingsWarning(failure + current.Problem);
        return false;
    }
    TRegDocument document = std::move(current.Document);
    ApplyChanges(document, changes);
    const std::string text = FormatRegText(document);
    const bool damaged = current.State == TStoreState::Corrupt || !current.Skipped.empty();
    // Only a cleanly parsed file whose formatted text equals its bytes is left untouched; a
    // Missing file is written even when no change applies, since only a Loaded state can match.
    if (!damaged && current.State == TStoreState::Loaded && text == raw.Bytes) return true;
    if (damaged) {
        const bool whole = current.State == TStoreState::Corrupt;
        const std::string what = whole ? "it cannot be parsed (" + current.Problem + ")"
                                       : "its " + LineNumbers(current.Skipped) + " cannot be parsed";
        std::string keptName;
        // The damaged bytes are saved before anything is replaced, so when keeping them fails the
        // file stays as it was.
        if (!KeepAside(target, raw.Bytes, keptName, error)) {
            SettingsWarning(failure + what + " and it cannot be kept aside: " + error);
            return false;
        }
        SettingsWarning(
            target + ": " + what + "; it is kept as " + keptName + " and " +
            (whole ? "a new one is written"
                   : std::string("written without ") + (current.Skipped.size() == 1 ? "that line" : "those lines")));
    }
    // If the replacement fails after a copy was kept, the copy stays and the file is as before.
    if (!ReplaceFile(target, text, error)) {
        SettingsWarning(failure + error);
        return false;
    }
    return true;
}

}  // namespace velliqor
