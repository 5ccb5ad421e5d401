#include "app/reports/report_painter.h"

#include <qcustomplot.h>

#include <QBuffer>
#include <QFontDatabase>
#include <QLocale>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPicture>
#include <QPrinter>
#include <algorithm>

#include "app/widgets/product_info.h"
#include "core/files/atomic_write.h"

namespace mirel::app::reports {

namespace {

// Lays out one page from the top of its paint rectangle, in device pixels. Without a
// painter it only measures: how far the frame reaches, and how tall each element is.
class PageWriter {
public:
    PageWriter(QCPPainter* painter, const QPagedPaintDevice& device)
        : painter_(painter),
          device_(device),
          dpi_(device.logicalDpiY()),
          width_(device.width()),
          height_(device.height()) {}

    double Mm(double mm) const { return mm * dpi_ / 25.4; }
    double Top() const { return y_; }
    // Where elements must end: above the footer.
    double Bottom() const { return height_ - Mm(7); }

    // The height an element takes on the page, with the gap after it.
    double Height(const reports::Element& element) const {
        const double gap = Mm(3);
        if (const auto* t = std::get_if<TextLines>(&element))
            return double(t->lines.size()) * LineHeight(Font(t->pointSize, t->bold, t->monospace)) +
                   gap;
        if (const auto* b = std::get_if<ValueBlock>(&element)) {
            size_t rows = 0;
            for (const auto& column : b->columns) rows = std::max(rows, column.size());
            return (b->title.isEmpty() ? 0.0 : LineHeight(Font(10, true))) +
                   double(rows) * LineHeight(Font(9, false)) + gap;
        }
        const auto& c = std::get<ChartElement>(element);
        return (c.chart ? Mm(c.heightMm) : 0.0) + gap;
    }

    // How many of the lines fit in `room`.
    int LinesThatFit(const TextLines& t, double room) const {
        const double h = LineHeight(Font(t.pointSize, t.bold, t.monospace));
        return std::max(0, int((room - Mm(3)) / h));
    }

    void Frame(const Report& report, const Page& page, const QDateTime& printed) {
        if (report.logo) Draw(ChartElement{report.logo, 12, 591, 40});
        y_ += Mm(1);
        Line(QStringLiteral("pulsoria"), Font(18, true), Qt::AlignLeft);
        Line(QStringLiteral("Mirel(5) - %1 / %2")
                 .arg(QString::fromLatin1(kApplicationTitle), BuildVersionText()),
             Font(9, true), Qt::AlignLeft);
        y_ += Mm(2);
        QFont title = Font(13, true);
        title.setUnderline(true);
        Line(report.title, title, Qt::AlignHCenter);
        const double top = y_;
        Line(report.recordingName, Font(10, false), Qt::AlignLeft);
        if (!page.label.isEmpty()) {
            y_ = top;
            Line(page.label, Font(9, false), Qt::AlignRight);
        }
        y_ += Mm(3);
        if (!painter_) return;
        // The footer at the bottom edge.
        painter_->setFont(Font(8, false));
        painter_->drawText(
            QRectF(0, height_ - Mm(5), width_, Mm(5)), Qt::AlignLeft | Qt::AlignBottom,
            QStringLiteral("Printed   ") + QLocale().toString(printed, QLocale::ShortFormat));
    }

    void Element(const reports::Element& element) {
        std::visit([this](const auto& e) { Draw(e); }, element);
        y_ += Mm(3);
    }

private:
    QFont Font(double points, bool bold, bool monospace = false) const {
        QFont f = monospace ? QFontDatabase::systemFont(QFontDatabase::FixedFont)
                            : QFont(QStringLiteral("DejaVu Sans"));
        f.setPointSizeF(points);
        f.setBold(bold);
        return f;
    }

    double LineHeight(const QFont& font) const {
        return QFontMetricsF(font, &device_).lineSpacing();
    }

    void Line(const QString& text, const QFont& font, Qt::Alignment align) {
        const double h = LineHeight(font);
        if (painter_) {
            painter_->setFont(font);
            painter_->drawText(QRectF(0, y_, width_, h), align | Qt::AlignVCenter, text);
        }
        y_ += h;
    }

    void Draw(const TextLines& t) {
        const QFont font = Font(t.pointSize, t.bold, t.monospace);
        for (const QString& line : t.lines) Line(line, font, Qt::AlignLeft);
    }

    void Draw(const ValueBlock& b) {
        if (!b.title.isEmpty()) Line(b.title, Font(10, true), Qt::AlignLeft);
        const QFont font = Font(9, false);
        painter_->setFont(font);
        const QFontMetricsF metrics(font, painter_->device());
        const double h = metrics.lineSpacing();
        const double gap = Mm(2);
        // Every block on the same grid of two columns, so values line up from block to
        // block; captions are never cut.
        const double columnWidth = width_ / double(std::max<size_t>(2, b.columns.size()));
        size_t rows = 0;
        for (size_t c = 0; c < b.columns.size(); ++c) {
            const double x = double(c) * columnWidth;
            const double valueRight = x + columnWidth * 0.85;
            const double unitLeft = x + columnWidth * 0.87;
            double y = y_;
            for (const ValueBlock::Row& row : b.columns[c]) {
                painter_->drawText(QRectF(x, y, columnWidth, h), Qt::AlignLeft | Qt::TextDontClip,
                                   row.caption);
                const double captionEnd = x + metrics.horizontalAdvance(row.caption) + gap;
                // Right-aligned at the column's value edge, in the room its caption leaves.
                const double room = valueRight - captionEnd;
                if (metrics.horizontalAdvance(row.value) <= room) {
                    painter_->drawText(QRectF(captionEnd, y, room, h), Qt::AlignRight, row.value);
                } else if (b.columns.size() == 1) {
                    // A long value of a one-column block (a file name) runs on into the
                    // free half of the page.
                    painter_->drawText(QRectF(captionEnd, y, width_ - captionEnd, h),
                                       Qt::AlignLeft | Qt::TextDontClip, row.value);
                } else {
                    // Into the unit's place when there is no unit, smaller (down to 6 points),
                    // and only then shortened in the middle (a little under the ratio: hinted
                    // widths do not scale exactly).
                    const double wide =
                        row.unit.isEmpty() ? x + columnWidth - gap - captionEnd : room;
                    QFont smaller = font;
                    smaller.setPointSizeF(std::clamp(
                        0.97 * font.pointSizeF() * wide / metrics.horizontalAdvance(row.value), 6.0,
                        font.pointSizeF()));
                    painter_->setFont(smaller);
                    painter_->drawText(QRectF(captionEnd, y, wide, h),
                                       Qt::AlignRight | Qt::AlignVCenter,
                                       QFontMetricsF(smaller, painter_->device())
                                           .elidedText(row.value, Qt::ElideMiddle, wide));
                    painter_->setFont(font);
                }
                painter_->drawText(QRectF(unitLeft, y, width_ - unitLeft, h),
                                   Qt::AlignLeft | Qt::TextDontClip, row.unit);
                y += h;
            }
            rows = std::max(rows, b.columns[c].size());
        }
        y_ += h * double(rows);
    }

    void Draw(const ChartElement& c) {
        if (!c.chart || !painter_) return;
        const QRectF rect(0, y_, width_, Mm(c.heightMm));
        // Recorded at screen resolution, so the chart's fonts keep their size against its
        // lines, then played back scaled to the page.
        QPicture picture;
        {
            QCPPainter recorder(&picture);
            recorder.setMode(QCPPainter::pmVectorized);
            recorder.setMode(QCPPainter::pmNoCaching);
            c.chart->toPainter(&recorder, c.logicalWidth, c.logicalHeight);
        }
        painter_->save();
        painter_->translate(rect.topLeft());
        // A picture plays back at the device's resolution: scale what is left.
        const double playback = double(painter_->device()->logicalDpiX()) / picture.logicalDpiX();
        painter_->scale(rect.width() / (c.logicalWidth * playback),
                        rect.height() / (c.logicalHeight * playback));
        painter_->drawPicture(0, 0, picture);
        painter_->restore();
        y_ += rect.height();
    }

    QCPPainter* painter_;
    const QPaintDevice& device_;
    double dpi_;
    double width_, height_;
    double y_ = 0;
};

void SetA4(QPagedPaintDevice& device) {
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(20, 15, 21.5, 18), QPageLayout::Millimeter));
}

// FlowReport on a device whose page is set.
Report Flowed(const Report& report, const QPagedPaintDevice& device) {
    Report out = report;
    out.pages.clear();
    for (const Page& source : report.pages) {
        out.pages.push_back({source.label, {}});
        PageWriter measure(nullptr, device);
        measure.Frame(report, source, {});
        const double top = measure.Top();
        double y = top;
        for (const Element& element : source.elements) {
            Element rest = element;
            for (;;) {
                const double room = measure.Bottom() - y;
                const double h = measure.Height(rest);
                auto* text = std::get_if<TextLines>(&rest);
                // It fits; or it is alone on its page and cannot be cut (a chart too tall).
                if (h <= room || (y == top && (!text || text->lines.size() < 2))) {
                    out.pages.back().elements.push_back(rest);
                    y += h;
                    break;
                }
                // Lines of text fill the page and go on on the next.
                if (text) {
                    int fit = measure.LinesThatFit(*text, room);
                    if (y == top) fit = std::max(fit, 1);
                    if (fit > 0) {
                        TextLines head = *text;
                        head.lines = text->lines.mid(0, fit);
                        out.pages.back().elements.push_back(head);
                        text->lines = text->lines.mid(fit);
                    }
                }
                out.pages.push_back({QString(), {}});
                y = top;
            }
        }
    }
    if (out.pages.size() != report.pages.size()) LabelPages(out);
    return out;
}

// Paints pages already flowed on a device whose page is set.
void PaintPages(const Report& flowed, QPagedPaintDevice& device, const QDateTime& printed) {
    QCPPainter painter(&device);
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    for (size_t i = 0; i < flowed.pages.size(); ++i) {
        if (i > 0) device.newPage();
        PageWriter page(&painter, device);
        page.Frame(flowed, flowed.pages[i], printed);
        for (const Element& e : flowed.pages[i].elements) page.Element(e);
    }
}

}  // namespace

void PaintReport(const Report& report, QPagedPaintDevice& device, const QDateTime& printed) {
    SetA4(device);
    PaintPages(Flowed(report, device), device, printed);
}

Report FlowReport(const Report& report, QPagedPaintDevice& device) {
    SetA4(device);
    return Flowed(report, device);
}

void PrintReport(const Report& report, QPrinter& printer, const QDateTime& printed) {
    const bool range = printer.printRange() == QPrinter::PageRange;
    const int copies = printer.supportsMultipleCopies() ? 1 : printer.copyCount();
    // The dialog's page numbers are those of the pages as they flow.
    PaintPages(PrintedPages(FlowReport(report, printer), range ? printer.fromPage() : 0,
                            range ? printer.toPage() : 0, copies),
               printer, printed);
}

QByteArray ReportPdf(const Report& report, const QDateTime& printed) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(600);
        writer.setCreator(QString::fromLatin1(kApplicationTitle));
        writer.setTitle(report.title);
        PaintReport(report, writer, printed);
    }
    return bytes;
}

void SaveReportPdf(const Report& report, const QString& path, const QDateTime& printed) {
    const QByteArray pdf = ReportPdf(report, printed);
    files::WriteFileAtomically(path.toStdString(),
                               std::string(pdf.constData(), size_t(pdf.size())));
}

}  // namespace mirel::app::reports
