#include "app/widgets/chart_export.h"

#include <qcustomplot.h>

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSvgGenerator>

#include "app/widgets/user_prompts.h"

namespace mirel::app {

void SaveChartAsBmp(QWidget* parent, UserPrompts& prompts, QCustomPlot& chart,
                    const QString& folder) {
    int filterIndex = 1;
    const QString file = prompts.SaveFileName(parent, QStringLiteral("Save to Bitmap"),
                                              QStringLiteral("Bitmap Files (*.bmp)|*.bmp"),
                                              filterIndex, folder, QStringLiteral("bmp"));
    if (!file.isEmpty() && !chart.saveBmp(file)) {
        prompts.Beep();
        prompts.Message(parent, MessageKind::Error,
                        QStringLiteral("The picture could not be written to %1.").arg(file));
    }
    chart.replot();
}

QByteArray ChartSvg(QCustomPlot& chart) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(chart.size());
    svg.setViewBox(QRect(QPoint(0, 0), chart.size()));
    svg.setTitle(QStringLiteral("Mirel5 chart"));
    QCPPainter painter(&svg);
    chart.toPainter(&painter, chart.width(), chart.height());
    painter.end();
    return buffer.data();
}

void CopyChartToClipboard(QCustomPlot& chart) {
    auto* mime = new QMimeData;
    mime->setData(QStringLiteral("image/svg+xml"), ChartSvg(chart));
    mime->setImageData(chart.toPixmap().toImage());
    QGuiApplication::clipboard()->setMimeData(mime);
}

}  // namespace mirel::app
