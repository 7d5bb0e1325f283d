#pragma once
// The files behind the two registry roots, and the safe commit of a session's
// changes into the user's file.

#include "regdocument.h"

#include <string>
#include <vector>

namespace velliqor {

enum class TRootKey { LocalMachine, CurrentUser };

// "HKEY_LOCAL_MACHINE" or "HKEY_CURRENT_USER": the first component of every
// key path in that root's file.
const char* RootKeyName(TRootKey root);

// The file of a root, found afresh from the environment on every call:
// velliqor/machine.reg in the first folder of $XDG_CONFIG_DIRS (/etc/xdg by
// default), velliqor/user.reg in $XDG_CONFIG_HOME ($HOME/.config by default).
// Empty when no folder can be named.
std::string StoreFileName(TRootKey root);

enum class TStoreState {
    Missing,  // no file: an empty root
    Loaded,
    Corrupt,     // the file is there but cannot be parsed
    Unreadable,  // the file is there but cannot be read (or is not a file)
};

struct TStoreSnapshot {
    TStoreState State = TStoreState::Missing;
    TRegDocument Document;  // empty unless Loaded
    std::string Problem;    // why it is Corrupt or Unreadable
    // Lines of a Loaded file that cannot be parsed: the document holds the
    // rest.
    std::vector<TRegSkippedLine> Skipped;
};

TStoreSnapshot ReadStore(const std::string& fileName);

// One warning for each skipped line, naming the file, the line and the
// reason; beyond the first few, one more that counts the rest.
void WarnSkippedLines(const std::string& fileName, const std::vector<TRegSkippedLine>& skipped);

// One change of a session, replayed onto the file as it is at commit time.
struct TStoreChange {
    enum class TKind {
        CreateKey,  // the key exists afterwards
        SetValue,
        DeleteValue,
        // The session deleted the last value of the key: whatever values the
        // key holds by now go too, so a list written by a session that
        // emptied its key first is never mixed with another writer's list.
        ClearKey,
    };
    TKind Kind = TKind::SetValue;
    std::string KeyPath;  // full path, root name first
    TRegValue Value;      // SetValue: the value; DeleteValue: its name
};

void ApplyChanges(TRegDocument& document, const std::vector<TStoreChange>& changes);

// Creates the store's folder when missing; true when it exists and can be
// written.
bool PrepareStoreFolder(const std::string& fileName);

// Why PrepareStoreFolder refuses, in words for the user: no file is named
// (no folder for settings is known), or its folder cannot be created (a file
// in its way); like PrepareStoreFolder it creates what is missing. Empty
// when the folder exists, also when this process may not write there: a
// store made read-only on purpose, which is read as it is and left without a
// word.
std::string StoreFolderProblem(const std::string& fileName);

// Under an exclusive lock on "<file>.lock": re-reads the file, replays
// `changes` onto it and, when that alters it, writes a temporary file in the
// same folder, syncs it and renames it over the file, so that readers and a
// crash only ever see the old or the new file. A file that is a symbolic link
// is written through it: "<file>" is then the link's final target (a dangling
// link's target is created), and the link stays. A file that cannot be
// parsed, or holds lines that cannot, is first kept as
// "<file>.corrupt-<YYYYMMDD-HHMMSS>" and a warning names it; the new file
// holds no skipped line. Temporary files that killed writers left behind are
// removed. False (with a warning) when the file cannot be read or written, or
// the lock's name is a symbolic link; the file is then as before.
bool CommitStore(const std::string& fileName, const std::vector<TStoreChange>& changes);

}  // namespace velliqor
