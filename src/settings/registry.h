#pragma once
// The registry accessor: one root and at most one open key, typed values.
// Every reader and writer of settings goes through it.

#include "regstore.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace velliqor {

// A value that is missing where it must exist, has another type than the
// read asks for, or cannot be written. The message names the value and key.
class ERegistryError : public std::runtime_error {
public:
    ERegistryError(std::string valueName, const std::string& message)
        : std::runtime_error(message), ValueName(std::move(valueName))
    {
    }
    std::string ValueName;
};

// Reads see the root's file as it was when the first key was opened, plus this
// accessor's own writes. Writes reach the file in one commit when the
// accessor lets go of its key (Release, SetRoot or destruction), so a save of
// many values rewrites the file once, merged with what other instances wrote
// meanwhile. A line of the file that cannot be parsed is skipped with a
// warning naming it; a file that is no registry file is not used at all.
// Paths are below the root; the leading backslash is optional.
class TRegistry {
public:
    explicit TRegistry(TRootKey root = TRootKey::CurrentUser);
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    TRootKey Root() const { return root_; }
    // Releases (and so commits) first.
    void SetRoot(TRootKey root);

    // True, and the key becomes the open key, when it exists and its root's
    // file can be read; otherwise false and nothing changes.
    bool OpenKeyReadOnly(const std::string& path);
    // Opens the key for writing, creating it and its parents when missing.
    // False under HKEY_LOCAL_MACHINE, and when the user's file or its folder
    // cannot be created, read or written; nothing changes then.
    bool OpenKey(const std::string& path);
    // Why OpenKey refuses to open a key for writing, in words for the user
    // ("it cannot be read (not a regular file)", StoreFolderProblem's words);
    // empty when it would open one, and when the user's store is read-only
    // on purpose, which is left without a word.
    std::string WriteProblem();
    // The open key's path below the root, without a leading backslash; empty
    // when no key is open.
    std::string CurrentPath() const;

    bool ValueExists(const std::string& name) const;
    // ERegistryError when the value is missing or not a REG_DWORD.
    std::int32_t ReadInteger(const std::string& name) const;
    // Any value other than 0 is true.
    bool ReadBool(const std::string& name) const;
    // REG_SZ or REG_EXPAND_SZ (unexpanded), up to the first zero; empty when
    // the value is missing; ERegistryError for any other type.
    std::string ReadString(const std::string& name) const;

    // Create or replace the value; ERegistryError when no key is open for
    // writing or the name holds a zero byte or a line break. The empty name
    // is the key's default value.
    void WriteInteger(const std::string& name, std::int32_t value);
    void WriteBool(const std::string& name, bool value);  // 1 or 0
    void WriteString(const std::string& name, const std::string& value);

    // In first-written order; the default value, when set, under "".
    std::vector<std::string> GetValueNames() const;
    // True when the value was there and the key is open for writing; the
    // empty name is the default value.
    bool DeleteValue(const std::string& name);

    // Commits this accessor's writes and closes the key; false when the
    // commit failed (a warning then says why). Later opens read afresh.
    bool Release();

private:
    struct TRootState {
        bool Loaded = false;
        std::string FileName;
        TStoreState State = TStoreState::Missing;
        std::string Problem;  // why it is Unreadable or Corrupt
        TRegDocument Document;
        std::vector<TStoreChange> Changes;
    };

    TRootState& LoadedRoot();
    std::string FullPath(const std::string& normalisedPath) const;
    const TRegValue* FindValue(const std::string& name) const;
    void WriteValue(const std::string& name, std::uint32_t type, std::string data);
    std::string Describe(const std::string& name) const;

    TRootKey root_;
    TRootState roots_[2];
    bool keyOpen_ = false;
    bool keyWritable_ = false;
    std::string keyPath_;  // normalised, below the root
};

}  // namespace velliqor
