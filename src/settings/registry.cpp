/*
 * Implements the settings accessor on top of per-root store snapshots. The first open of a key
 * loads that root's file once into a TRootState, which holds its document and a list of pending
 * changes. Reads look only at that in-memory document. Each write or delete updates the document
 * and also appends a TStoreChange. Release hands each root's change list to CommitStore, then
 * clears all state, so a key must be opened again before the next read or write.
 */
#include "registry.h"

#include "warning.h"

namespace velliqor {

namespace {

// Picks 1 to 4 bytes by the code point's range. For example, U+00E9 gives 0xC3 0xA9. Callers never
// pass more than 0x10FFFF.
void AppendUtf8(std::string& out, std::uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// REG_EXPAND_SZ data is little-endian UTF-16; the text ends at the first zero
// unit. A surrogate without its partner becomes U+FFFD, an odd last byte is
// dropped.
std::string Utf16ToUtf8(const std::string& data)
{
    std::string out;
    const std::size_t units = data.size() / 2;
    auto unit = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(data[2 * i])) |
               (static_cast<std::uint32_t>(static_cast<unsigned char>(data[2 * i + 1])) << 8);
    };
    for (std::size_t i = 0; i < units; ++i) {
        const std::uint32_t u = unit(i);
        if (u == 0) break;
        // A high surrogate is paired only when a following unit exists. For example, D83D DE00
        // gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < units) {
            const std::uint32_t low = unit(i + 1);
            if (low >= 0xDC00 && low < 0xE000) {
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        AppendUtf8(out, (u >= 0xD800 && u < 0xE000) ? 0xFFFD : u);
    }
    return out;
}

// The explicit length 3 keeps the zero byte in the set; a plain literal would end at it.
bool WritableName(const std::string& name) { return name.find_first_of(std::string("\0\r\n", 3)) == std::string::npos; }

}  // namespace

TRegistry::TRegistry(TRootKey root) : root_(root) {}

TRegistry::~TRegistry()
{
    // A failed commit has been reported already; only running out of memory
    // could still throw here, and a destructor must not.
    try {
        Release();
    } catch (...) {
    }
}

void TRegistry::SetRoot(TRootKey root)
{
    // Releasing before switching sends pending writes to the old root's file, not to the new one.
    Release();
    root_ = root;
}

// Loads a root's file only on the first call after a Release. Its skipped-line and
// corrupt/unreadable warnings are therefore raised once per load, not on every open.
TRegistry::TRootState& TRegistry::LoadedRoot()
{
    TRootState& state = roots_[static_cast<int>(root_)];
    if (state.Loaded) return state;
    state.Loaded = true;
    state.FileName = StoreFileName(root_);
    TStoreSnapshot snapshot = ReadStore(state.FileName);
    state.State = snapshot.State;
    state.Problem = snapshot.Problem;
    state.Document = std::move(snapshot.Document);
    WarnSkippedLines(state.FileName, snapshot.Skipped);
    if (snapshot.State == TStoreState::Corrupt) {
        SettingsWarning(state.FileName + " cannot be parsed (" + snapshot.Problem + "); its settings are not used");
    } else if (snapshot.State == TStoreState::Unreadable) {
        SettingsWarning(state.FileName + " cannot be read (" + snapshot.Problem + "); its settings are not used");
    }
    return state;
}

// Joins the root's name and the path with one backslash. An empty path yields the root's name
// alone, which is the form the document's keys are stored under.
std::string TRegistry::FullPath(const std::string& normalisedPath) const
{
    std::string full = RootKeyName(root_);
    if (!normalisedPath.empty()) full += '\\' + normalisedPath;
    return full;
}

bool TRegistry::OpenKeyReadOnly(const std::string& path)
{
    const TRootState& state = LoadedRoot();
    if (state.State == TStoreState::Unreadable) return false;
    const std::string normalised = NormaliseKeyPath(path);
    // An empty path means the root itself and always opens. KeyExists also accepts unlisted
    // parents of listed keys.
    if (!normalised.empty() && !state.Document.KeyExists(FullPath(normalised))) return false;
    keyOpen_ = true;
    keyWritable_ = false;
    keyPath_ = normalised;
    return true;
}

bool TRegistry::OpenKey(const std::string& path)
{
    if (root_ != TRootKey::CurrentUser) return false;
    // These are the same characters WritableName rejects, so a key path never breaks a line of the
    // REGEDIT4 text.
    if (path.find_first_of(std::string("\0\r\n", 3)) != std::string::npos) return false;
    TRootState& state = LoadedRoot();
    // The folder is prepared before anything is recorded, so a refusal leaves the document and
    // change list untouched.
    if (state.State == TStoreState::Unreadable || !PrepareStoreFolder(state.FileName)) return false;
    const std::string normalised = NormaliseKeyPath(path);
    const std::string full = FullPath(normalised);
    // A CreateKey change is recorded only for a key the document lacks, so reopening the same key
    // adds no duplicate changes.
    if (!state.Document.KeyExists(full)) {
        state.Document.AddKey(full);
        state.Changes.push_back({TStoreChange::TKind::CreateKey, full, {}});
    }
    keyOpen_ = true;
    keyWritable_ = true;
    keyPath_ = normalised;
    return true;
}

std::string TRegistry::WriteProblem()
{
    if (root_ != TRootKey::CurrentUser) return "the machine's settings are only read";
    const TRootState& state = LoadedRoot();
    if (state.State == TStoreState::Unreadable) return "it cannot be read (" + state.Problem + ")";
    return StoreFolderProblem(state.FileName);
}

std::string TRegistry::CurrentPath() const { return keyOpen_ ? keyPath_ : std::string(); }

const TRegValue* TRegistry::FindValue(const std::string& name) const
{
    if (!keyOpen_) return nullptr;
    // Uses roots_ directly because keyOpen_ is only set after LoadedRoot ran for this root. The
    // key may still be absent when a read-only open matched only a parent of listed keys.
    const TRegKey* key = roots_[static_cast<int>(root_)].Document.FindKey(FullPath(keyPath_));
    return key ? key->Find(name) : nullptr;
}

std::string TRegistry::Describe(const std::string& name) const
{
    const std::string key =
        keyOpen_ ? std::string(RootKeyName(root_)) + (keyPath_.empty() ? "" : "\\") + keyPath_ : "no open key";
    return (name.empty() ? std::string("the default value") : "the value \"" + name + "\"") + " of " + key;
}

bool TRegistry::ValueExists(const std::string& name) const { return FindValue(name) != nullptr; }

std::int32_t TRegistry::ReadInteger(const std::string& name) const
{
    const TRegValue* value = FindValue(name);
    if (!value) throw ERegistryError(name, Describe(name) + " does not exist");
    if (value->Type != kRegDword || value->Data.size() != 4) {
        throw ERegistryError(name, Describe(name) + " is " + RegTypeName(value->Type) +
                                       (value->Type == kRegDword ? " of another size" : "") +
                                       ", not an integer (REG_DWORD)");
    }
    std::uint32_t v = 0;
    // Assembles the bytes from last to first. For example, 01 00 00 00 gives 1, and FF FF FF FF
    // gives -1 after the signed cast.
    for (std::size_t i = 4; i-- > 0;) v = (v << 8) | static_cast<unsigned char>(value->Data[i]);
    return static_cast<std::int32_t>(v);
}

bool TRegistry::ReadBool(const std::string& name) const { return ReadInteger(name) != 0; }

std::string TRegistry::ReadString(const std::string& name) const
{
    const TRegValue* value = FindValue(name);
    if (!value) return {};
    // When there is no zero byte, find returns npos and substr keeps the whole text.
    if (value->Type == kRegSz) return value->Data.substr(0, value->Data.find('\0'));
    if (value->Type == kRegExpandSz) return Utf16ToUtf8(value->Data);
    throw ERegistryError(name, Describe(name) + " is " + RegTypeName(value->Type) + ", not a string (REG_SZ)");
}

void TRegistry::WriteValue(const std::string& name, std::uint32_t type, std::string data)
{
    if (!keyOpen_ || !keyWritable_) {
        throw ERegistryError(name, Describe(name) + " cannot be written: the key is not open for writing");
    }
    if (!WritableName(name)) {
        throw ERegistryError(name, Describe(name) + " cannot be written: its name holds a zero byte or a line break");
    }
    TRootState& state = roots_[static_cast<int>(root_)];
    const std::string full = FullPath(keyPath_);
    TStoreChange change{TStoreChange::TKind::SetValue, full, {name, type, std::move(data)}};
    // The document receives the value before the change is moved into the list, so reads see it at
    // once and both hold the same data.
    state.Document.AddKey(full).Set(change.Value);
    state.Changes.push_back(std::move(change));
}

void TRegistry::WriteInteger(const std::string& name, std::int32_t value)
{
    WriteValue(name, kRegDword, DwordData(static_cast<std::uint32_t>(value)));
}

void TRegistry::WriteBool(const std::string& name, bool value) { WriteInteger(name, value ? 1 : 0); }

void TRegistry::WriteString(const std::string& name, const std::string& value) { WriteValue(name, kRegSz, value); }

std::vector<std::string> TRegistry::GetValueNames() const
{
    std::vector<std::string> names;
    if (!keyOpen_) return names;
    const TRegKey* key = roots_[static_cast<int>(root_)].Document.FindKey(FullPath(keyPath_));
    if (!key) return names;
    for (const TRegValue& value : key->Values()) names.push_back(value.Name);
    return names;
}

bool TRegistry::DeleteValue(const std::string& name)
{
    if (!keyOpen_ || !keyWritable_) return false;
    TRootState& state = roots_[static_cast<int>(root_)];
    const std::string full = FullPath(keyPath_);
    TRegKey* key = state.Document.FindKey(full);
    if (!key || !key->Remove(name)) return false;
    using TKind = TStoreChange::TKind;
    // Removing the last value records ClearKey instead of DeleteValue.
    state.Changes.push_back({key->Empty() ? TKind::ClearKey : TKind::DeleteValue, full, {name, kRegNone, {}}});
    return true;
}

bool TRegistry::Release()
{
    bool ok = true;
    for (TRootState& state : roots_) {
        // The call comes before `&& ok`, so every root with changes is committed even after an
        // earlier commit failed.
        if (state.Loaded && !state.Changes.empty()) ok = CommitStore(state.FileName, state.Changes) && ok;
        // Resetting Loaded makes the next open read the file afresh, now merged with what was
        // committed.
        state = TRootState();
    }
    keyOpen_ = false;
    keyWritable_ = false;
    keyPath_.clear();
    return ok;
}

}  // namespace velliqor
