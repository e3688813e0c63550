#pragma once

// What a reader could not read on the pages of a report, measured with the report fonts of
// the fixtures (see report_test_env.h):
// - every text fits its box across; a text of fixed size may be clipped to its box (a column
//   of a list), but a number (an amount, a date, a symbol, an account) never: cut, it would
//   read as another number, and painted as '#' it cannot be read at all;
// - no text lies outside the page (the part of the sheet right of the left margin);
// - the letters of no two texts overlap, two texts side by side are at least a space apart
//   (else they read as one: "18.12.202617.12.2026"), and no line or frame runs through a text.

#include "platform/report/report_document.h"
#include "platform/report/report_fonts.h"
#include "platform/report/report_renderer.h"

#include <QFontMetricsF>
#include <QRectF>
#include <QStringList>
#include <algorithm>
#include <vector>

namespace reporttest {

// The width of a text in the font of an operation: the wider of the hinted width a screen
// lays out and the unhinted one of printers and PDF files (small sizes differ: Courier New
// of 9 pixels is 5 pixels a character hinted, 5.4 unhinted).
inline double textWidth(const report::DrawOp &op, const QString &text)
{
    QFont font = report::physicalFont(op.font);
    const double hinted = QFontMetricsF(font).horizontalAdvance(text);
    font.setHintingPreference(QFont::PreferNoHinting);
    return std::max(hinted, QFontMetricsF(font).horizontalAdvance(text));
}

// Digits with the separators and signs of amounts, dates, symbols and account numbers.
inline bool isNumberText(const QString &text)
{
    bool digit = false;
    for (const QChar c : text) {
        if (c.isDigit()) digit = true;
        else if (!QStringLiteral(" ,.-+/").contains(c) && c != QChar(0x00A0)) return false;
    }
    return digit;
}

// The part of the page the letters of a text take: as wide as the text measures, placed by
// its alignment, cut to its box when the text is of fixed size; as high as its font's line.
inline QRectF inkOf(const report::DrawOp &op)
{
    const QFontMetricsF fm(report::physicalFont(op.font));
    const double width = textWidth(op, report::paintedText(op));
    const QRectF box(op.box);
    double left = box.left();
    if (op.alignment == report::Alignment::Right) left = box.left() + box.width() - width;
    else if (op.alignment == report::Alignment::Center) left = box.left() + (box.width() - width) / 2;
    QRectF ink(left, box.top(), width, fm.ascent() + fm.descent());
    if (op.clip) ink = ink.intersected(QRectF(box.left(), box.top(), box.width(), ink.height()));
    return ink;
}

// The width of a space in the font of a text.
inline double spaceOf(const report::DrawOp &op)
{
    return textWidth(op, QStringLiteral(" "));
}

// One line per fault found on the pages of the document; none for a readable report.
inline QStringList readingFaults(const report::Document &doc)
{
    QStringList faults;
    const double pageWidth = doc.geometry.printable.width() - report::mmToLayout(doc.leftMarginMm);
    const double pageHeight = doc.geometry.printable.height();
    constexpr double kTolerance = 0.01;
    for (int p = 0; p < doc.pageCount(); ++p) {
        const auto &ops = doc.pages[size_t(p)].ops;
        auto where = [p](const report::DrawOp &op) {
            return QStringLiteral("page %1: %2").arg(p + 1).arg(report::Document::opText(op));
        };
        std::vector<std::pair<const report::DrawOp *, QRectF>> texts;
        for (const report::DrawOp &op : ops) {
            if (op.kind != report::DrawOp::Text) continue;
            const double width = textWidth(op, op.text);
            const bool fits = width <= op.box.width() + kTolerance;
            if (report::paintedText(op) != op.text)
                faults << where(op) + QStringLiteral(" -- painted as \"%1\"").arg(report::paintedText(op));
            else if (!fits && (!op.clip || isNumberText(op.text)))
                faults << where(op) + QStringLiteral(" -- %1 px wide, leaves its box").arg(width);
            const QRectF ink = inkOf(op);
            if (ink.left() < -kTolerance || ink.right() > pageWidth + kTolerance || ink.bottom() > pageHeight + kTolerance)
                faults << where(op) + QStringLiteral(" -- leaves the page");
            texts.emplace_back(&op, ink);
        }
        for (size_t i = 0; i < texts.size(); ++i) {
            const QRectF a = texts[i].second.adjusted(kTolerance, kTolerance, -kTolerance, -kTolerance);
            for (size_t j = i + 1; j < texts.size(); ++j) {
                const QRectF &b = texts[j].second;
                const QString other = report::Document::opText(*texts[j].first);
                if (a.intersects(b)) {
                    faults << where(*texts[i].first) + QStringLiteral(" -- overlaps -- ") + other;
                    continue;
                }
                const bool sideBySide = a.top() < b.bottom() && b.top() < a.bottom();
                const double space = std::min(spaceOf(*texts[i].first), spaceOf(*texts[j].first));
                if (sideBySide && std::max(b.left() - a.right(), a.left() - b.right()) < space - 2 * kTolerance)
                    faults << where(*texts[i].first) + QStringLiteral(" -- runs into -- ") + other;
            }
            // Lines and the edges of frames through the letters.
            for (const report::DrawOp &op : ops) {
                std::vector<QLineF> lines;
                if (op.kind == report::DrawOp::Line) lines.push_back(QLineF(op.line));
                if (op.kind == report::DrawOp::Rect) {
                    const QRectF r(op.box);
                    lines = {QLineF(r.topLeft(), r.topRight()), QLineF(r.bottomLeft(), r.bottomRight()),
                             QLineF(r.topLeft(), r.bottomLeft()), QLineF(r.topRight(), r.bottomRight())};
                }
                for (const QLineF &l : lines) {
                    const QRectF along = QRectF(l.p1(), l.p2()).normalized();
                    const bool crosses = l.dx() == 0 ? along.left() > a.left() && along.left() < a.right() &&
                                                           along.bottom() > a.top() && along.top() < a.bottom()
                                                     : along.top() > a.top() && along.top() < a.bottom() &&
                                                           along.right() > a.left() && along.left() < a.right();
                    if (crosses) {
                        faults << where(*texts[i].first) + QStringLiteral(" -- crossed by -- ") + report::Document::opText(op);
                        break;
                    }
                }
            }
        }
    }
    return faults;
}

} // namespace reporttest
