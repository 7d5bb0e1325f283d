// The file a save dialog's answer names, and the type it is written as.

#include "results/files/savetarget.h"

#include <gtest/gtest.h>

namespace velliqor {
namespace {

// A suffix typed in any letter case that is among the offered ones sets the type and overrides the
// chosen filter, so "chart.svg" under filter 0 gives type 1. With no suffix or a bare trailing
// dot, the chosen filter's suffix is appended and its index is the type. An unoffered suffix such
// as jpeg stays and takes the chosen type. Only the last dot of the file name counts, so
// "v1.2/chart" gets a suffix and "svg.png" is type 0.
TEST(SaveTarget, AnOfferedSuffixDecidesTheTypeAndNoSuffixTakesTheChosenOnes)
{
    // Their order gives the type numbers: index 0 is png and 1 is svg.
    const QStringList pictures = {QStringLiteral("png"), QStringLiteral("svg")};
    const struct {
        const char* typed;
        qsizetype chosen;
        const char* path;
        qsizetype type;
    } cases[] = {
        {"/tmp/chart.svg", 0, "/tmp/chart.svg", 1},  // typed over the PNG shown
        {"/tmp/chart.png", 1, "/tmp/chart.png", 0},
        {"/tmp/chart.SVG", 0, "/tmp/chart.SVG", 1},
        {"/tmp/seq1", 1, "/tmp/seq1.svg", 1},
        {"/tmp/seq1", 0, "/tmp/seq1.png", 0},
        {"/tmp/seq1.", 1, "/tmp/seq1.svg", 1},
        {"/tmp/chart.jpeg", 1, "/tmp/chart.jpeg", 1},  // a suffix not offered stays
        {"/tmp/v1.2/chart", 1, "/tmp/v1.2/chart.svg", 1},
        {"/tmp/chart.svg.png", 1, "/tmp/chart.svg.png", 0},
    };
    for (const auto& c : cases) {
        const TSaveTarget target = SaveTargetOf(QString::fromLatin1(c.typed), pictures, c.chosen);
        EXPECT_EQ(target.Path, QString::fromLatin1(c.path)) << c.typed;
        EXPECT_EQ(target.Type, c.type) << c.typed;
    }
}

// Only the first file is used: "access.log.1.gz" gives "access". A name that starts with a dot
// gives an empty stem, and so does "-", even when a named log follows it. No files at all also
// give an empty stem.
TEST(SaveTarget, TheSuggestedNameIsTheFirstLogsUpToItsFirstDot)
{
    const struct {
        QStringList files;
        const char* stem;
    } cases[] = {
        {{"/var/log/access.log"}, "access"}, {{"/var/log/access.log.1.gz", "/var/log/access.log"}, "access"},
        {{"/srv/site-2024"}, "site-2024"},   {{"/srv/kept.vqr"}, "kept"},
        {{"/srv/.hidden.log"}, ""},          {{"-"}, ""},
        {{"-", "/srv/a.log"}, ""},           {{}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SuggestedSaveStem(c.files), QString::fromUtf8(c.stem)) << c.files.join(' ').toStdString();
}

}  // namespace
}  // namespace velliqor
