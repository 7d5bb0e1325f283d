// What a drop of addresses on the window opens, and what it refuses.

#include "results/files/droppedfiles.h"
#include "tables.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace velliqor {
namespace {

TEST(DroppedFiles, LocalFilesOpenAndFoldersOrAddressesElsewhereAreNamed)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("logs")));
    // A file address percent-encodes the blank in this name, so the path must come back exactly as
    // written.
    const QString log = folder.filePath(QStringLiteral("access log.1"));
    // This file is never created, yet it is still passed on in its dropped place.
    const QString gone = folder.filePath(QStringLiteral("gone.log"));
    const QString logs = folder.filePath(QStringLiteral("logs"));
    const QUrl remote(QStringLiteral("https://example.org/access.log"));
    const QUrl share(QStringLiteral("sftp://host/var/log/access.log"));

    // Files keeps the local paths in drop order. Refused holds each other address with its reason
    // in brackets: a folder by its path, a remote address as given.
    const struct {
        const char* name;
        QList<QUrl> urls;
        QStringList files;
        QStringList refused;
    } cases[] = {
        {"files, in the order dropped, a missing one too",
         {QUrl::fromLocalFile(gone), QUrl::fromLocalFile(log)},
         {gone, log},
         {}},
        {"a folder", {QUrl::fromLocalFile(log), QUrl::fromLocalFile(logs)}, {log}, {logs + " (a folder)"}},
        {"addresses elsewhere",
         {remote, QUrl::fromLocalFile(log), share},
         {log},
         {"https://example.org/access.log (not on this computer)",
          "sftp://host/var/log/access.log (not on this computer)"}},
    };
    for (const auto& c : cases) {
        const TDroppedFiles dropped = SortDroppedUrls(c.urls);
        EXPECT_EQ(dropped.Files, c.files) << c.name;
        EXPECT_EQ(dropped.Refused, c.refused) << c.name;
    }
    // The message puts one heading line first, then each refused entry on its own line, with no
    // newline after the last.
    EXPECT_EQ(RefusedDropMessage({logs + " (a folder)", "https://example.org/access.log (not on this computer)"}),
              "Only log files on this computer can be opened, not:\n" + logs +
                  " (a folder)\nhttps://example.org/access.log (not on this computer)");
}

}  // namespace
}  // namespace velliqor
