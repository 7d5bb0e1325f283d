// Texts that a log, a settings file or a results file brings (an engine's
// name, a phrase, a file name) are shown as written wherever the window
// shows them, however much they look like markup: the chart's legend, tool
// tips and picture, the status bar, message boxes, the engines' list.

#include "support/formtesting.h"
#include "ui/main/mainform.h"

#include "engine/referrers/enginerow.h"
#include "results/chart/chartdata.h"
#include "ui/chart/chartpane.h"
#include "ui/chart/charts.h"
#include "ui/chart/picture.h"
#include "ui/common/messageboxes.h"
#include "ui/engines/enginesform.h"

#include <QApplication>
#include <QBarSet>
#include <QChart>
#include <QDialog>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QStackedBarSeries>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <QXmlStreamReader>

#include <functional>
#include <memory>
#include <string>

using namespace velliqor;

namespace {

// Markup that would show big and red.
const QString kBig = QStringLiteral("<font size=\"7\" color=\"red\">BIG</font>");

// Markup that would open a local file.
QString ImageOf(const QString& path) { return QStringLiteral("<img src=\"") + path + QStringLiteral("\">"); }

// What a widget shows of `text` given in `format`: Qt reads markup wherever
// the format lets it.
QString Shown(const QString& text, Qt::TextFormat format = Qt::AutoText)
{
    // Text goes back unchanged only when the widget would take it as plain: under Qt::PlainText,
    // or under Qt::AutoText when Qt::mightBeRichText finds no tags. Otherwise it is parsed as HTML
    // and turned back into plain text, as a label would render it. So kBig under AutoText comes
    // back as "BIG", and a comparison against the raw markup fails.
    if (format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(text))) return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

// Two engines' hits on the first pages, named with markup.
TChartData MarkupNamedEngines(const QString& image)
{
    TChartData data;
    data.Title = QStringLiteral("All 2 visible entries, 5 hits");
    data.Hits = 5;
    for (const QString& name : {kBig, image}) {
        // Each series takes its place in Rank as its first field, so the first engine gets 0 and
        // the second gets 1.
        TRankSeries series{static_cast<std::int32_t>(data.Rank.size()), name, {}, 10};
        series.Hits[0] = 2;
        series.Hits[1] = 1;
        data.Rank.push_back(series);
    }
    return data;
}

}  // namespace

class TPlainTextTest : public test::TWindowTestCase {
    Q_OBJECT

private:
    QString ImagePath() const { return config_->FilePath(QStringLiteral("planted.png")); }

private slots:
    // The legend reads its labels as markup.
    void legendShowsEngineNamesAsWritten()
    {
        const TChartData data = MarkupNamedEngines(ImageOf(ImagePath()));
        QGraphicsScene scene;
        // The chart is put into a scene so that its legend lays out text items that can be read
        // back.
        std::unique_ptr<QChart> chart = MakeRankChart(data, QApplication::palette());
        chart->setGeometry(QRectF(0, 0, 1200, 400));
        scene.addItem(chart.get());
        QStringList shown;
        // Only visible text items count. A label that rendered its markup would give "BIG" from
        // toPlainText, not the whole name.
        for (const QGraphicsItem* item : scene.items()) {
            if (const auto* text = dynamic_cast<const QGraphicsTextItem*>(item); text && text->isVisible())
                shown << text->toPlainText();
        }
        // The chart is taken out before the scene dies, since a QGraphicsScene deletes its items
        // and the unique_ptr deletes the chart too.
        scene.removeItem(chart.get());
        for (const TRankSeries& series : data.Rank)
            QVERIFY2(shown.contains(series.Name), qPrintable(shown.join(" | ")));
    }

    void rankBarTipsShowEngineNamesAsWritten()
    {
        TChartPane pane;
        pane.resize(1200, 400);
        pane.show();
        pane.Show(MarkupNamedEngines(ImageOf(ImagePath())));
        auto* bars = qobject_cast<QStackedBarSeries*>(pane.RankChart()->series().value(0));
        QVERIFY(bars != nullptr);
        const QList<QBarSet*> sets = bars->barSets();
        QCOMPARE(sets.size(), 2);
        for (qsizetype series = 0; series < sets.size(); ++series) {
            // Emitting hovered by hand stands in for the mouse on the bar at index 1 of this set.
            // The tool tip then shows, and it is read before the matching hovered(false) hides it.
            emit sets[series]->hovered(true, 1);
            const QString expected = RankBarText(pane.Data(), static_cast<std::size_t>(series), 1);
            // The expected text must start with the raw markup name, or the comparison below would
            // not test the name at all.
            QVERIFY(expected.startsWith(pane.Data().Rank[static_cast<std::size_t>(series)].Name));
            QCOMPARE(Shown(QToolTip::text()), expected);
            emit sets[series]->hovered(false, 1);
        }
    }

    // SVG is XML: the title is the phrase's text, not elements of the file.
    void pictureTitleIsText()
    {
        TChartData data = MarkupNamedEngines(ImageOf(ImagePath()));
        // The title closes the title element early, adds a script element and a bare ampersand.
        // Written unescaped, it would end the title early or break the XML.
        data.Title =
            QStringLiteral("</title><script>alert(1)</script> & ") + kBig + QStringLiteral(": 1 entry, 5 hits");
        const QString path = config_->FilePath(QStringLiteral("chart.svg"));
        QCOMPARE(SaveChartPicture(path, TPictureType::Svg, data, QApplication::palette()), QString());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader svg(&file);
        QString title;
        while (!svg.atEnd()) {
            // Only the first title element is read, and the loop stops there.
            if (svg.readNext() == QXmlStreamReader::StartElement && svg.name() == QStringLiteral("title")) {
                title = svg.readElementText();
                break;
            }
        }
        // A parse error is checked first, since an unescaped title would stop the reader early.
        QVERIFY2(!svg.hasError(), qPrintable(svg.errorString()));
        QCOMPARE(title, data.Title);
    }

    // A load's warning names the file in the status bar.
    void statusBarShowsFileNamesAsWritten()
    {
        const std::string name = "<font size=7 color=red>BIG.log";
        // The count of 8 keeps the leading NUL byte, which a plain C string would end at. It gives
        // the load a binary line ahead of a dated search.
        const QString log = WriteLog(name, std::string("\0binary\n", 8) + test::DatedSearch("01/Mar/2024", "x"));
        TMainForm form;
        form.show();
        QVERIFY(test::OpenFiles(form, {log}));
        const auto* status = form.findChild<QLabel*>(QStringLiteral("StatusPanel1"));
        QVERIFY(status != nullptr);
        // The raw text alone would pass even if the label rendered markup, so the shown text under
        // the label's own format is checked too.
        QVERIFY2(status->text().contains(QString::fromStdString(name)), qPrintable(status->text()));
        QVERIFY2(Shown(status->text(), status->textFormat()).contains(QString::fromStdString(name)),
                 qPrintable(Shown(status->text(), status->textFormat())));
    }

    void messageBoxesShowTheirTextAsWritten_data()
    {
        QTest::addColumn<int>("box");
        // Each row's number picks an entry of the show array below, so the order of these rows and
        // of that array must match.
        QTest::newRow("message") << 0;
        QTest::newRow("error") << 1;
        QTest::newRow("confirm") << 2;
    }

    void messageBoxesShowTheirTextAsWritten()
    {
        QFETCH(int, box);
        const QString text = QStringLiteral("Cannot open file \"") + ImageOf(ImagePath()) + kBig +
                             QStringLiteral(".log\": No such file or directory");
        QString shown;
        // The closer reads QMessageBox's own label, then rejects the box so the call returns. If
        // no label is found, shown stays empty and the comparison fails.
        test::TModalCloser closer([&shown](QDialog* dialog) {
            if (const auto* label = dialog->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
                shown = Shown(label->text(), label->textFormat());
            dialog->reject();
        });
        QWidget owner;
        const std::function<void()> show[] = {
            [&] { ShowMessage(&owner, text); },
            [&] { ShowError(&owner, text); },
            [&] { Confirm(&owner, text); },
        };
        show[box]();
        // Closed proves that a box really opened and was read, so an empty shown cannot pass by
        // accident.
        QVERIFY(closer.Closed);
        QCOMPARE(shown, text);
    }

    // A row's whole text is its item's tool tip.
    void enginesListTipsShowRowsAsWritten()
    {
        // Each row is split on semicolons, and the name field holds markup.
        const std::vector<TSearchEngine> rows = {
            ParseEngineRow(kBig.toStdString() + ";shop.example.com/search;term=;page=;page1;20"),
            ParseEngineRow(ImageOf(ImagePath()).toStdString() + ";example.org/find;q=;;offset;10"),
        };
        TEnginesForm form(nullptr, rows);
        auto* list = form.findChild<QListWidget*>(QStringLiteral("ListBox"));
        QVERIFY(list != nullptr);
        QCOMPARE(list->count(), 2);
        for (int row = 0; row < list->count(); ++row)
            QCOMPARE(Shown(list->item(row)->toolTip()),
                     QString::fromStdString(FormatEngineRow(rows[static_cast<std::size_t>(row)])));
        // Switched off, the row says so.
        list->item(0)->setCheckState(Qt::Unchecked);
        // After unchecking, the tool tip is compared with the form's own row, which the next line
        // shows is now off.
        QCOMPARE(Shown(list->item(0)->toolTip()), QString::fromStdString(FormatEngineRow(form.Rows()[0])));
        QVERIFY(!form.Rows()[0].On);
    }
};

QTEST_MAIN(TPlainTextTest)
#include "plaintext_test.moc"
