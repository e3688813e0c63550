#include "report_renderer.h"

#include "report_fonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace report {

namespace {

int textFlags(Alignment a)
{
    const int h = a == Alignment::Right ? Qt::AlignRight : a == Alignment::Center ? Qt::AlignHCenter : Qt::AlignLeft;
    return h | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine;
}

// An amount or another number: digits with their separators and sign only.
bool isNumber(const QString &text)
{
    bool digit = false;
    for (const QChar c : text) {
        if (c.isDigit()) digit = true;
        else if (!(c == QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char('.') || c == QLatin1Char('-') ||
                   c == QLatin1Char('+') || c == QChar(0x00A0)))
            return false;
    }
    return digit;
}

// The physical font of a layout font and its measures, as a printer lays text out (unhinted)
// and as a screen does (hinted), made once per font for the texts of a page.
struct MeasuredFont {
    QFont font;
    QFontMetricsF hinted;
    QFontMetricsF unhinted;

    static QFont unhintedOf(QFont f)
    {
        f.setHintingPreference(QFont::PreferNoHinting);
        return f;
    }
    explicit MeasuredFont(const LayoutFont &layout)
        : font(physicalFont(layout)), hinted(font), unhinted(unhintedOf(font))
    {
    }
};

QString paintedText(const DrawOp &op, const MeasuredFont &measured)
{
    if (!op.clip || !isNumber(op.text)) return op.text;
    // Measured as a printer lays it out and as a screen does (narrower or wider at small
    // sizes): a number must fit its box on both.
    const double width = std::max(measured.hinted.horizontalAdvance(op.text), measured.unhinted.horizontalAdvance(op.text));
    if (width <= op.box.width() + 0.5) return op.text;
    // A number cut at the edge of its box would read as a smaller amount: it is shown as a
    // row of '#' instead, plainly not a number.
    const int marks = std::max(1, int(op.box.width() / measured.unhinted.horizontalAdvance(QLatin1Char('#'))));
    return QString(marks, QLatin1Char('#'));
}

// The measured fonts of one page, by layout font (a page uses a few).
class PageFonts {
public:
    const MeasuredFont &of(const LayoutFont &font)
    {
        for (const auto &f : m_fonts)
            if (f.first == font) return *f.second;
        m_fonts.emplace_back(font, std::make_unique<MeasuredFont>(font));
        return *m_fonts.back().second;
    }

private:
    std::vector<std::pair<LayoutFont, std::unique_ptr<MeasuredFont>>> m_fonts;
};

} // namespace

QString paintedText(const DrawOp &op)
{
    if (!op.clip || !isNumber(op.text)) return op.text;
    return paintedText(op, MeasuredFont(op.font));
}

void renderPage(QPainter &painter, const Document &doc, int pageIndex, double deviceDpi, RenderOrigin origin)
{
    if (pageIndex < 0 || pageIndex >= doc.pageCount()) return;
    const double scale = deviceDpi / kLayoutDpi;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.scale(scale, scale);
    QPointF shift(mmToLayout(doc.leftMarginMm), 0);
    if (origin == RenderOrigin::Paper) shift += doc.geometry.printable.topLeft();
    painter.translate(shift);
    // One layout pixel, but never thinner than one pixel of the device.
    QPen pen(Qt::black, std::max(1.0, 1.0 / scale));
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const double half = pen.widthF() / 2;
    PageFonts fonts;
    const MeasuredFont *current = nullptr; // the painter's font
    for (const DrawOp &op : doc.pages[size_t(pageIndex)].ops) {
        switch (op.kind) {
        case DrawOp::Text: {
            const MeasuredFont &measured = fonts.of(op.font);
            if (&measured != current) {
                painter.setFont(measured.font);
                current = &measured;
            }
            const QRectF box(op.box);
            if (!op.clip) {
                painter.drawText(box, textFlags(op.alignment), op.text);
                break;
            }
            // A text of fixed size never paints outside its box across; down it keeps the
            // height of its line.
            painter.save();
            painter.setClipRect(QRectF(box.x(), box.y(), box.width(), std::max(box.height(), measured.hinted.height())),
                                painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
            painter.drawText(box, textFlags(op.alignment), paintedText(op, measured));
            painter.restore();
            break;
        }
        case DrawOp::Rect:
            // The frame's outer edge is the box's edge.
            painter.drawRect(QRectF(op.box).adjusted(half, half, -half, -half));
            break;
        case DrawOp::Line:
            painter.drawLine(QLineF(op.line).translated(half, half));
            break;
        case DrawOp::Picture:
            if (op.image >= 0 && op.image < int(doc.images.size()))
                painter.drawImage(QRectF(op.box), doc.images[size_t(op.image)]);
            break;
        }
    }
    painter.restore();
}

QImage renderPageImage(const Document &doc, int pageIndex, double dpi)
{
    const double scale = dpi / kLayoutDpi;
    const QSize size(int(std::ceil(doc.geometry.paper.width() * scale)), int(std::ceil(doc.geometry.paper.height() * scale)));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    QPainter painter(&image);
    renderPage(painter, doc, pageIndex, dpi);
    painter.end();
    return image;
}

} // namespace report
