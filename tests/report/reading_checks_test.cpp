// The reading checks of the report tests find each fault a reader would see, and nothing on a
// readable page.
#include "report_test_env.h"

#include "reading_checks.h"

namespace {

report::DrawOp text(int x, int y, int w, const QString &t, bool clip = false, report::Alignment a = report::Alignment::Left)
{
    report::DrawOp op;
    op.kind = report::DrawOp::Text;
    op.box = QRect(x, y, w, 17);
    op.text = t;
    op.clip = clip;
    op.alignment = a;
    return op;
}

report::DrawOp line(int x1, int y1, int x2, int y2)
{
    report::DrawOp op;
    op.kind = report::DrawOp::Line;
    op.line = QLine(x1, y1, x2, y2);
    return op;
}

report::DrawOp rect(int x, int y, int w, int h)
{
    report::DrawOp op;
    op.kind = report::DrawOp::Rect;
    op.box = QRect(x, y, w, h);
    return op;
}

TEST(ReadingChecks, FindWhatAReaderCannotRead)
{
    reporttest::ensureApplication();
    using report::Alignment;
    // Courier New of 15 pixels: 9 pixels a character.
    struct Case {
        const char *what;
        std::vector<report::DrawOp> ops;
        QString fault; // empty: readable
    } cases[] = {
        {"columns with a gap, a name clipped to its column, a frame around an amount",
         {text(36, 0, 90, QStringLiteral("18.12.2026")), text(135, 0, 90, QStringLiteral("Správa železniční"), true),
          text(234, 0, 99, QStringLiteral("99999999,99"), true, Alignment::Right), rect(230, -3, 107, 23),
          line(36, 17, 333, 17), text(36, 17, 90, QStringLiteral("poznámka"))},
         {}},
        {"dates run together", {text(36, 0, 90, QStringLiteral("18.12.2026")), text(126, 0, 90, QStringLiteral("17.12.2026"))},
         QStringLiteral("runs into")},
        {"a text over the next", {text(36, 0, 90, QStringLiteral("18.12.2026")), text(120, 0, 90, QStringLiteral("17.12.2026"))},
         QStringLiteral("overlaps")},
        {"a text out of its box", {text(36, 0, 45, QStringLiteral("18.12.2026"))}, QStringLiteral("leaves its box")},
        {"an amount cut to its column", {text(36, 0, 54, QStringLiteral("1000,00"), true, Alignment::Right)},
         QStringLiteral("painted as \"######\"")},
        {"a date cut to its column", {text(36, 0, 54, QStringLiteral("18.12.2026"), true)}, QStringLiteral("painted as")},
        {"a text off the page", {text(700, 0, 90, QStringLiteral("18.12.2026"))}, QStringLiteral("leaves the page")},
        {"a line through a text", {text(36, 0, 90, QStringLiteral("18.12.2026")), line(80, -5, 80, 20)},
         QStringLiteral("crossed by")},
        {"a frame through a text", {text(36, 0, 90, QStringLiteral("18.12.2026")), rect(0, 8, 200, 30)},
         QStringLiteral("crossed by")},
    };
    for (const Case &c : cases) {
        report::Document doc;
        doc.leftMarginMm = 10; // 38 of the page's 794 pixels
        doc.pages.push_back({c.ops});
        const QStringList faults = reporttest::readingFaults(doc);
        if (c.fault.isEmpty()) {
            EXPECT_TRUE(faults.isEmpty()) << c.what << ": " << faults.join(QLatin1Char('\n')).toStdString();
        } else {
            ASSERT_EQ(faults.size(), 1) << c.what << ": " << faults.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(faults[0].contains(c.fault)) << c.what << ": " << faults[0].toStdString();
        }
    }
}

} // namespace
