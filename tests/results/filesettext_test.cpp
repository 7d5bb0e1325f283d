// How the window names the set of files a load reads.

#include "results/text/filesettext.h"

#include <gtest/gtest.h>

namespace velliqor {
namespace {

TEST(FileSetText, TheFirstFileAndHowManyMore)
{
    const QString title = QStringLiteral("Velliqor v0.1.0 (build 1)");
    const struct {
        QStringList files;
        const char* name;
        const char* path;  // none: a set never listed to open again
        const char* title;
    } cases[] = {
        {{}, "", "", "Velliqor v0.1.0 (build 1)"},
        {{"/var/log/access.log"}, "access.log", "/var/log/access.log", "access.log - Velliqor v0.1.0 (build 1)"},
        {{"/var/log/access.log", "/var/log/access.log.1.gz"},
         "access.log and 1 more",
         "/var/log/access.log and 1 more",
         "access.log and 1 more - Velliqor v0.1.0 (build 1)"},
        {{"/srv/a.log", "/srv/b.log", "-"},
         "a.log and 2 more",
         "/srv/a.log and 2 more",
         "a.log and 2 more - Velliqor v0.1.0 (build 1)"},
        {{"-"}, "standard input", nullptr, "standard input - Velliqor v0.1.0 (build 1)"},
        {{"-", "/srv/a.log"},
         "standard input and 1 more",
         "- and 1 more",
         "standard input and 1 more - Velliqor v0.1.0 (build 1)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileSetName(c.files), QString::fromUtf8(c.name)) << c.title;
        if (c.path) EXPECT_EQ(FileSetPath(c.files), QString::fromUtf8(c.path)) << c.title;
        EXPECT_EQ(TitleWithFiles(title, c.files), QString::fromUtf8(c.title)) << c.title;
    }
}

// The File menu's entries: a number with its accelerator, the set named in
// full, an ampersand in a name shown as it is.
TEST(FileSetText, RecentEntries)
{
    const struct {
        int number;
        QStringList files;
        const char* text;
    } cases[] = {
        {1, {"/var/log/access.log"}, "&1 /var/log/access.log"},
        {2, {"/srv/a.log", "/srv/b.log", "/srv/c.log"}, "&2 /srv/a.log and 2 more"},
        {3, {"/srv/R&D/a.log"}, "&3 /srv/R&&D/a.log"},
        {10, {"/srv/a.log"}, "10 /srv/a.log"},
    };
    for (const auto& c : cases) EXPECT_EQ(RecentEntryText(c.number, c.files), QString::fromUtf8(c.text)) << c.text;
}

}  // namespace
}  // namespace velliqor
