/*
 * Draws the picture of the two charts through a QGraphicsScene: a bold title in a band at the top,
 * the rank chart in the left half, and in the right half the time chart, or a note where there is
 * none. SaveChartPicture paints this picture at kChartPictureSize into an SVG generator or an
 * image, and writes the result to the file through WriteFileWhole.
 */
#include "picture.h"

#include "charts.h"
#include "labelfit.h"

#include <QChart>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

namespace velliqor {

namespace {

constexpr int kTitleHeight = 28;

void AddNote(QGraphicsScene& scene, const QString& text, const QRectF& area, const QPalette& palette)
{
    auto* note = new QGraphicsTextItem(text);
    note->setDefaultTextColor(palette.color(QPalette::Text));
    note->setTextWidth(area.width() - 24);
    // The note is inset 12 pixels on each side and centred on the area's middle by its own height.
    note->setPos(area.left() + 12, area.center().y() - note->boundingRect().height() / 2);
    scene.addItem(note);
}

}  // namespace

void PaintChartPicture(QPainter& painter, const QSize& size, const TChartData& data, const QPalette& palette)
{
    const QRectF whole(QPointF(0, 0), QSizeF(size));
    QGraphicsScene scene(whole);
    scene.setBackgroundBrush(palette.brush(QPalette::Base));
    auto* title = new QGraphicsSimpleTextItem(data.Title);
    title->setBrush(palette.brush(QPalette::Text));
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    title->setPos(12, (kTitleHeight - title->boundingRect().height()) / 2);
    scene.addItem(title);

    // At 960 by 360, each chart gets 480 by 332 below the 28-pixel title band.
    const qreal half = whole.width() / 2;
    const QRectF left(0, kTitleHeight, half, whole.height() - kTitleHeight);
    const QRectF right(half, kTitleHeight, whole.width() - half, whole.height() - kTitleHeight);
    std::unique_ptr<QChart> rank = MakeRankChart(data, palette);
    rank->setGeometry(left);
    // The geometry is set first because FitChartLabels does nothing at an empty size. The scene
    // then takes ownership of each chart it is given.
    FitChartLabels(*rank);
    scene.addItem(rank.release());
    if (std::unique_ptr<QChart> time = MakeTimeChart(data, palette)) {
        time->setGeometry(right);
        FitChartLabels(*time);
        scene.addItem(time.release());
    } else {
        AddNote(scene, TimeChartNote(data), right, palette);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    scene.render(&painter, whole, whole);
}

QString SaveChartPicture(const QString& path, TPictureType type, const TChartData& data, const QPalette& palette)
{
    return WriteFileWhole(path, [&](QIODevice& file) {
        if (type == TPictureType::Svg) {
            QSvgGenerator svg;
            svg.setOutputDevice(&file);
            svg.setSize(kChartPictureSize);
            svg.setViewBox(QRect(QPoint(0, 0), kChartPictureSize));
            // Written into the file as it is: a phrase in the title is text.
            svg.setTitle(data.Title.toHtmlEscaped());
            QPainter painter;
            // A painter that cannot start makes the write fail, and so does one that cannot end.
            if (!painter.begin(&svg)) return false;
            PaintChartPicture(painter, kChartPictureSize, data, palette);
            return painter.end();
        }
        QImage image(kChartPictureSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(palette.color(QPalette::Base));
        QPainter painter(&image);
        PaintChartPicture(painter, kChartPictureSize, data, palette);
        // The painter is ended before saving, so the drawing is complete in the image.
        painter.end();
        return image.save(&file, "PNG");
    });
}

}  // namespace velliqor
