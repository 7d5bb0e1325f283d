// The export writers against golden files, and the export to a file.

#include "results/files/exportfile.h"
#include "results/files/listexport.h"
#include "results/view/visiblelist.h"
#include "support/golden.h"
#include "support/testfiles.h"
#include "tables.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace velliqor {
namespace {

// Decimal comma: the TSV lines take the locale's separator, CSV and JSON a point.
const TNumberSeparators kGerman{".", ","};

// VELLIQOR_EXPORT_FIXTURES must be a string literal, since it is joined to "/" by adjacent-literal
// concatenation, so the folder is fixed at build time.
std::string GoldenPath(const char* name) { return std::string(VELLIQOR_EXPORT_FIXTURES "/") + name; }

std::string ReadGolden(const char* name)
{
    QFile file(QString::fromStdString(GoldenPath(name)));
    // This is EXPECT rather than ASSERT, so a missing golden file fails the test and leaves an
    // empty string to compare.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll().toStdString();
}

// Gathers every piece that WriteList offers. The sink returns true to ask for the next piece, and
// the EXPECT checks that the whole write reports success.
std::string Written(const TVisibleList& list, TExportFormat format)
{
    std::string text;
    EXPECT_TRUE(WriteList(list, ExportText(format, kGerman), [&](std::string_view piece) {
        text += piece;
        return true;
    }));
    return text;
}

class ExportTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::Fill(ranges, test::AwkwardEntries());
        // The golden files are written against this score order.
        RebuildVisibleList(list, ranges, {}, false, {TSortKey::Score});
    }
    TRanges ranges;
    TVisibleList list;
};

TEST_F(ExportTable, EachFormatMatchesItsGoldenFile)
{
    const struct {
        TExportFormat format;
        const char* golden;
    } cases[] = {
        {TExportFormat::Csv, "table.csv"},
        {TExportFormat::Tsv, "table.tsv"},
        {TExportFormat::Json, "table.json"},
    };
    for (const auto& c : cases) {
        const std::string written = Written(list, c.format);
        // test::Golden gets the written text as well as the path, and the output must equal what
        // it returns.
        EXPECT_EQ(written, test::Golden(GoldenPath(c.golden), written)) << c.golden;
    }
}

TEST(ListExport, AnEmptyListWritesItsFrameOnly)
{
    const TVisibleList empty;
    // An empty list still gets the CSV header and the JSON brackets, while TSV has no header and
    // writes nothing.
    EXPECT_EQ(Written(empty, TExportFormat::Csv), "N,Search phrase,Hits,Position,Score\r\n");
    EXPECT_EQ(Written(empty, TExportFormat::Tsv), "");
    EXPECT_EQ(Written(empty, TExportFormat::Json), "[]\n");
}

// With several engine rows on, every format ends its rows in the engine's
// name, and the CSV header in its caption; a terminal sees a name's control
// bytes escaped, as a phrase's.
TEST(ListExport, SeveralEnginesAddTheEngineLast)
{
    TRanges ranges;
    // The second name holds a comma, quotes and a control byte, so each format's quoting and each
    // target's escaping show.
    ranges.SetEngines({{"Google"}, {"Shop, \"new\"\x07"}}, true);
    test::Fill(ranges, {{"shoes", 0, 2, 0}, {"shoes", 0, 1, 1}});
    TVisibleList list;
    RebuildVisibleList(list, ranges, {}, false, {TSortKey::Hits});
    const auto written = [&list](const TListText& text) {
        std::string out;
        EXPECT_TRUE(WriteList(list, text, [&](std::string_view piece) {
            out += piece;
            return true;
        }));
        return out;
    };
    const struct {
        TListText text;
        std::string expected;
    } cases[] = {
        {ExportText(TExportFormat::Csv, kGerman),
         "N,Search phrase,Hits,Position,Score,Engine\r\n1,shoes,2,0,0.6931,Google\r\n"
         "2,shoes,1,0,0.0000,\"Shop, \"\"new\"\"\x07\"\r\n"},
        {ExportText(TExportFormat::Tsv, kGerman),
         "0\tshoes\t2\t0\t0,6931\tGoogle\r\n1\tshoes\t1\t0\t0,0000\tShop, \"new\"\x07\r\n"},
        {ReportText(TExportFormat::Tsv, TTextTarget::Terminal),
         "0\tshoes\t2\t0\t0.6931\tGoogle\n1\tshoes\t1\t0\t0.0000\tShop, \"new\"\\x07\n"},
        {ReportText(TExportFormat::Csv, TTextTarget::Terminal),
         "N,Search phrase,Hits,Position,Score,Engine\r\n1,shoes,2,0,0.6931,Google\r\n"
         "2,shoes,1,0,0.0000,\"Shop, \"\"new\"\"\\x07\"\r\n"},
        {ExportText(TExportFormat::Json, kGerman),
         "[\n{\"phrase\":\"shoes\",\"hits\":2,\"position\":0,\"score\":0.6931,\"engine\":\"Google\"},\n"
         "{\"phrase\":\"shoes\",\"hits\":1,\"position\":0,\"score\":0.0000,\"engine\":\"Shop, \\\"new\\\"\\u0007\"}"
         "\n]\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(written(c.text), c.expected);
    // A cleared list drops the Engine column. A list rebuilt from the table, with a filter that
    // leaves no row, keeps the column, so it follows the table the list was built from.
    list.Clear();
    EXPECT_EQ(written(ExportText(TExportFormat::Csv, kGerman)), "N,Search phrase,Hits,Position,Score\r\n");
    RebuildVisibleList(list, ranges, TFilterList{{"none", 0}}, false, {});
    EXPECT_EQ(written(ExportText(TExportFormat::Csv, kGerman)), "N,Search phrase,Hits,Position,Score,Engine\r\n");
}

// A report by period: one text of a list per period, each numbered from
// its first row, the period first on every row and named in the CSV header
// once; JSON objects carry their hits by day when asked.
TEST(ListExport, ListsByPeriodMakeOneText)
{
    // The table gets three dated red hits over two days, one blue hit with position -1, and one
    // red hit with no day.
    TRanges whole;
    const TDay day = DayOf(2024, 3, 7);
    whole.Add("red", 10, -1, day);
    whole.Add("red", 10, -1, day);
    whole.Add("blue", -1, -1, day);
    whole.Add("red", 10, -1, day + 1);
    whole.Add("red", 10, -1);
    whole.BuildOrder();
    whole.StoreMaxima();
    TRanges first, second;
    first.FillFromDays(whole, {day, day});
    second.FillFromDays(whole, {day + 1, day + 1});
    TVisibleList firstList, secondList;
    RebuildVisibleList(firstList, first, {}, false, {TSortKey::Phrase});
    RebuildVisibleList(secondList, second, {}, false, {TSortKey::Phrase});
    // Builds a report text with periods, and with days when asked, then feeds zero, one or two
    // per-day lists to one writer before Finish. With no list, Finish still leaves the CSV header
    // or the JSON brackets.
    const auto written = [&](TExportFormat format, bool days, int lists) {
        TListText text = ReportText(format, TTextTarget::File);
        text.Periods = true;
        text.Days = days;
        std::string out;
        TListWriter writer(text, false, [&](std::string_view piece) {
            out += piece;
            return true;
        });
        if (lists > 0) {
            EXPECT_TRUE(writer.Write(firstList, "2024-03-07"));
        }
        if (lists > 1) {
            EXPECT_TRUE(writer.Write(secondList, "2024-03-08"));
        }
        EXPECT_TRUE(writer.Finish());
        return out;
    };
    const struct {
        TExportFormat format;
        bool days;
        int lists;
        // Each period's rows are numbered from their own start: 0 in TSV, 1 in CSV. The period
        // leads every row, and the CSV header names it once. A position of -1 is written as -1 in
        // TSV, left empty in CSV and written as null in JSON.
        std::string expected;
    } cases[] = {
        {TExportFormat::Tsv, false, 2,
         "2024-03-07\t0\tblue\t1\t-1\t0.0000\n2024-03-07\t1\tred\t2\t10\t5.9915\n"
         "2024-03-08\t0\tred\t1\t10\t2.3026\n"},
        {TExportFormat::Csv, false, 2,
         "Period,N,Search phrase,Hits,Position,Score\r\n2024-03-07,1,blue,1,,0.0000\r\n"
         "2024-03-07,2,red,2,10,5.9915\r\n2024-03-08,1,red,1,10,2.3026\r\n"},
        {TExportFormat::Json, true, 2,
         "[\n{\"period\":\"2024-03-07\",\"phrase\":\"blue\",\"hits\":1,\"position\":null,\"score\":0.0000,"
         "\"days\":{\"2024-03-07\":1}},\n"
         "{\"period\":\"2024-03-07\",\"phrase\":\"red\",\"hits\":2,\"position\":10,\"score\":5.9915,"
         "\"days\":{\"2024-03-07\":2}},\n"
         "{\"period\":\"2024-03-08\",\"phrase\":\"red\",\"hits\":1,\"position\":10,\"score\":2.3026,"
         "\"days\":{\"2024-03-08\":1}}\n]\n"},
        {TExportFormat::Csv, false, 0, "Period,N,Search phrase,Hits,Position,Score\r\n"},
        {TExportFormat::Json, false, 0, "[]\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(written(c.format, c.days, c.lists), c.expected);

    // The whole table's days leave out the hit without one.
    TVisibleList all;
    // A flag-0 filter on red keeps only red, so all[0] is red's row over the whole table.
    RebuildVisibleList(all, whole, TFilterList{{"red", 0}}, false, {});
    std::string object;
    // Hits count all four red lines, yet days lists only the three that have a day: 2 on the 7th
    // and 1 on the 8th.
    AppendJsonObject(object, all[0], {}, true);
    EXPECT_EQ(object, "{\"phrase\":\"red\",\"hits\":4,\"position\":10,\"score\":7.3778,"
                      "\"days\":{\"2024-03-07\":2,\"2024-03-08\":1}}");
}

// A long list comes in several pieces that join to every row once, in
// order; a piece the sink refuses is the last one it is offered.
TEST(ListExport, ALongListComesInPiecesUntilTheSinkRefuses)
{
    std::vector<test::TEntryFields> entries;
    // Numbers from 100000 keep every phrase six digits long, so phrase order is number order and
    // no phrase is found inside another, which the per-row find below needs. Positions and hits
    // vary with i.
    for (int i = 0; i < 20000; ++i) entries.push_back({"phrase " + std::to_string(100000 + i), i % 90, 1 + i % 7});
    TRanges ranges;
    test::Fill(ranges, entries);
    TVisibleList list;
    RebuildVisibleList(list, ranges, {}, false, {TSortKey::Phrase});

    const struct {
        TExportFormat format;
        std::string lineEnd;
        int linesBefore;  // the header row, the opening bracket
        int linesAfter;   // the closing bracket
    } cases[] = {
        {TExportFormat::Csv, "\r\n", 1, 0},
        {TExportFormat::Tsv, "\r\n", 0, 0},
        {TExportFormat::Json, "\n", 1, 1},
    };
    for (const auto& c : cases) {
        std::vector<std::string> pieces;
        ASSERT_TRUE(WriteList(list, ExportText(c.format, kGerman), [&](std::string_view piece) {
            pieces.emplace_back(piece);
            return true;
        }));
        // More than two pieces show that the rows were not handed over all at once.
        EXPECT_GT(pieces.size(), 2u);
        std::string joined;
        for (const std::string& piece : pieces) joined += piece;
        std::vector<std::string> lines;
        // Splits the text at each line end. The line count must equal the rows plus the frame
        // lines before and after them.
        for (std::size_t at = 0, end; (end = joined.find(c.lineEnd, at)) != std::string::npos;
             at = end + c.lineEnd.size())
            lines.push_back(joined.substr(at, end - at));
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(c.linesBefore + list.Count() + c.linesAfter));
        // Each row's line must hold that row's phrase, in list order.
        for (std::int32_t row = 0; row < list.Count(); ++row)
            ASSERT_NE(lines[static_cast<std::size_t>(c.linesBefore + row)].find(list[row].Phrase), std::string::npos)
                << "row " << row;

        int offered = 0;
        // The sink accepts the first piece and refuses the second, so WriteList returns false and
        // offers no third piece.
        EXPECT_FALSE(WriteList(list, ExportText(c.format, kGerman), [&](std::string_view) { return ++offered < 2; }));
        EXPECT_EQ(offered, 2);
    }
}

class ExportFile : public ExportTable {
protected:
    QStringList Entries() const
    {
        // Hidden entries are listed as well, so no leftover file escapes the count.
        return QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    QTemporaryDir folder;
};

TEST_F(ExportFile, ReplacesTheFileWithTheWholeText)
{
    const QString path = folder.filePath(QStringLiteral("phrases.csv"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The 1 MiB old file is far longer than the export, so any of it left after the write
        // would show in the comparison.
        old.write(QByteArray(1 << 20, 'x'));
    }
    // An empty message means the export succeeded.
    EXPECT_EQ(ExportListToFile(path, list, TExportFormat::Csv, kGerman), QString());
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll().toStdString(), ReadGolden("table.csv"));
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("phrases.csv")}) << "no temporary file left";
}

TEST_F(ExportFile, AFailureNamesTheFileAndLeavesNothingBehind)
{
    // A folder named taken stands in the way of the second target.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("taken")));
    const QString targets[] = {
        folder.filePath(QStringLiteral("missing/phrases.csv")),  // a folder that is not there
        folder.filePath(QStringLiteral("taken")),                // a folder by that name
    };
    for (const QString& target : targets) {
        const QString message = ExportListToFile(target, list, TExportFormat::Tsv, kGerman);
        // Each failure message starts with the target path in quotes; the reason after it is not
        // compared.
        EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot write file \"%1\": ").arg(target)))
            << message.toStdString();
        // The failed writes leave no file beside the folder and nothing inside it.
        EXPECT_EQ(Entries(), QStringList{QStringLiteral("taken")}) << target.toStdString();
        EXPECT_TRUE(QDir(folder.filePath(QStringLiteral("taken"))).isEmpty()) << target.toStdString();
    }
}

// A rename would put a file where a device, a FIFO or a looping link was.
TEST_F(ExportFile, RefusesANameThatIsNoRegularFile)
{
    // Each name stands where a rename would replace something other than a regular file. Its path
    // goes through the local 8-bit file-name encoding both ways.
    for (const test::TNoFileName& name : test::MakeNamesOfNoFile(QFile::encodeName(folder.path()).toStdString())) {
        // The node's identity before the export; comparing it afterwards shows the node was not
        // replaced.
        const std::string before = test::NodeIdentity(name.Path);
        const QString path = QFile::decodeName(name.Path.c_str());
        EXPECT_EQ(ExportListToFile(path, list, TExportFormat::Csv, kGerman).toStdString(),
                  "Cannot write file \"" + name.Path + "\": " + name.Reason);
        EXPECT_EQ(test::NodeIdentity(name.Path), before) << name.Path;
    }
    // No temporary file is left in the folder either.
    EXPECT_TRUE(Entries().filter(QStringLiteral(".tmp")).isEmpty()) << Entries().join(u' ').toStdString();
}

}  // namespace
}  // namespace velliqor
