/*
 * Turns a chart into picture bytes (PNG, BMP, SVG or PDF) and either writes them to a file the
 * user picks or puts an SVG and a bitmap on the clipboard. ChartPicture chooses the format from a
 * suffix; SaveChartAsBmp chooses that suffix from the file name or the dialog's filter, then
 * writes the bytes atomically. Each picture is drawn at the chart's current on-screen width and
 * height.
 */
#include "app/widgets/chart_export.h"

#include <qcustomplot.h>

#include <QBuffer>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QPageLayout>
#include <QPdfWriter>
#include <QSvgGenerator>

#include "app/widgets/user_prompts.h"
#include "core/files/atomic_write.h"
#include "core/model/errors.h"

namespace mirel::app {

namespace {

constexpr const char* kPictureFilter =
    "PNG Picture (*.png)|*.png|Bitmap Files (*.bmp)|*.bmp|SVG Drawing (*.svg)|*.svg|"
    "PDF Document (*.pdf)|*.pdf";

// Renders the chart to a pixmap `scale` times its size and encodes it with Qt's image writer for
// `format`.
QByteArray Raster(QCustomPlot& chart, const char* format, double scale) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    chart.toPixmap(chart.width(), chart.height(), scale).save(&buffer, format);
    return bytes;
}

QByteArray Pdf(QCustomPlot& chart) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setCreator(QStringLiteral("Mirel5"));
    // With 96 dots per inch the page size below matches the chart, e.g. 960 pixels wide gives 960
    // × 25.4 / 96 = 254 mm.
    writer.setResolution(96);  // one chart pixel to one PDF pixel
    const QSizeF size(chart.width() * 25.4 / 96.0, chart.height() * 25.4 / 96.0);
    writer.setPageLayout(
        QPageLayout(QPageSize(size, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF()));
    QCPPainter painter(&writer);
    // Vectorized drawing without caching keeps the lines and text as vector shapes in the PDF.
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    chart.toPainter(&painter, chart.width(), chart.height());
    painter.end();
    return bytes;
}

}  // namespace

QByteArray ChartPicture(QCustomPlot& chart, const QString& suffix, double scale) {
    const QString s = suffix.toLower();
    if (s == QLatin1String("svg")) return ChartSvg(chart);
    if (s == QLatin1String("pdf")) return Pdf(chart);
    // BMP ignores `scale` and is always written at one pixel per chart pixel; any other suffix
    // falls through to PNG.
    if (s == QLatin1String("bmp")) return Raster(chart, "BMP", 1.0);
    return Raster(chart, "PNG", scale);
}

void SaveChartAsBmp(QWidget* parent, UserPrompts& prompts, QCustomPlot& chart,
                    const QString& folder) {
    // Filter indexes count from 1 in the order of kPictureFilter, so 1 is PNG and 3 is SVG.
    int filterIndex = 1;  // PNG
    const QString file = prompts.SaveFileName(parent, QStringLiteral("Save to Bitmap"),
                                              QString::fromLatin1(kPictureFilter), filterIndex,
                                              folder, QStringLiteral("png"));
    if (file.isEmpty()) return;
    // The format follows the name's extension, else the chosen filter.
    static const QStringList kSuffixes = {QStringLiteral("png"), QStringLiteral("bmp"),
                                          QStringLiteral("svg"), QStringLiteral("pdf")};
    QString suffix = QFileInfo(file).suffix().toLower();
    // A name without a known extension takes the format of the chosen filter, e.g. "trace" with
    // filter 4 is written as PDF.
    if (!kSuffixes.contains(suffix))
        suffix = kSuffixes.value(filterIndex - 1, QStringLiteral("png"));
    try {
        // The screen's pixel ratio as the scale makes a PNG as sharp as the chart on a
        // high-density display.
        const QByteArray bytes = ChartPicture(chart, suffix, chart.devicePixelRatioF());
        files::WriteFileAtomically(file.toStdString(),
                                   std::string_view(bytes.constData(), size_t(bytes.size())));
    } catch (const Error& e) {
        prompts.Beep();
        prompts.Message(parent, MessageKind::Error,
                        QStringLiteral("The picture could not be written to %1: %2")
                            .arg(file, QString::fromStdString(e.what())));
    }
    // Redraws the chart on screen whether or not the write succeeded.
    chart.replot();
}

QByteArray ChartSvg(QCustomPlot& chart) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(chart.size());
    // A view box equal to the size gives one SVG unit per chart pixel.
    svg.setViewBox(QRect(QPoint(0, 0), chart.size()));
    svg.setTitle(QStringLiteral("Mirel5 chart"));
    QCPPainter painter(&svg);
    chart.toPainter(&painter, chart.width(), chart.height());
    painter.end();
    return buffer.data();
}

void CopyChartToClipboard(QCustomPlot& chart) {
    // QClipboard takes ownership of the mime data; one entry carries both formats so each target
    // application can pick the one it reads.
    auto* mime = new QMimeData;
    mime->setData(QStringLiteral("image/svg+xml"), ChartSvg(chart));
    mime->setImageData(chart.toPixmap().toImage());
    QGuiApplication::clipboard()->setMimeData(mime);
}

}  // namespace mirel::app
