#include "layout_rows.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace print {

void addRows(report::Band &band, std::initializer_list<ElementRow> rows, std::initializer_list<const char *> omit)
{
    using report::Alignment;
    for (const ElementRow &r : rows) {
        bool skip = false;
        for (const char *o : omit) skip = skip || (*r.name && std::strcmp(o, r.name) == 0);
        if (skip) continue;
        const QString content = QString::fromUtf8(r.content);
        const Alignment a = r.align == 'R' ? Alignment::Right : r.align == 'C' ? Alignment::Center : Alignment::Left;
        report::Element *e = nullptr;
        switch (r.kind) {
        case 'T': e = &band.text(r.x, r.y, r.w, r.h, content, a); break;
        case 'K':
            e = &band.text(r.x, r.y, r.w, r.h, content, a);
            // The form-code caption: small enough for "Kód tiskopisu" to fit its box.
            e->font = report::LayoutFont{QStringLiteral("Courier New"), 8, true};
            break;
        case 'F': e = &band.field(r.x, r.y, r.w, r.h, content, a); break;
        case 'R': e = &band.rect(r.x, r.y, r.w, r.h); break;
        case 'H': e = &band.hline(r.x, r.y, r.w, r.h); break;
        case 'V': e = &band.vline(r.x, r.y, r.w, r.h); break;
        case 'P': e = &band.picture(r.x, r.y, r.w, r.h); break;
        default: continue;
        }
        e->name = QString::fromLatin1(r.name);
    }
}

namespace {

bool printsText(const report::Element &e)
{
    return e.kind == report::ElementKind::Text || e.kind == report::ElementKind::Field || e.kind == report::ElementKind::Sum ||
           e.kind == report::ElementKind::PageNumber;
}

bool isColumn(const report::Element &e) { return e.kind == report::ElementKind::Field || e.kind == report::ElementKind::Sum; }

// One character of the element's font, rounded up: the gap kept between two columns.
int characterOf(const report::ReportLayout &layout, const report::Element &e)
{
    const int pixels = e.font ? e.font->pixelSize : layout.font.pixelSize;
    return (pixels * 3 + 4) / 5;
}

// The nearest element printing a text on the same line of the band, left or right of e.
const report::Element *neighbour(const report::Band &band, const report::Element &e, bool right)
{
    const report::Element *found = nullptr;
    for (const report::Element &o : band.elements) {
        if (&o == &e || !printsText(o) || o.y != e.y) continue;
        if (right ? o.x > e.x && (!found || o.x < found->x) : o.x < e.x && (!found || o.x > found->x)) found = &o;
    }
    return found;
}

} // namespace

void fixListColumns(report::ReportLayout &layout)
{
    int rightEdge = 0;
    for (const report::Band &band : layout.bands)
        for (const report::Element &e : band.elements) rightEdge = std::max(rightEdge, e.x + e.w);
    for (report::Band &band : layout.bands) {
        // The design ends of the left neighbours, before any column moves.
        std::vector<std::pair<report::Element *, int>> amounts;
        for (report::Element &e : band.elements) {
            if (!isColumn(e) || e.alignment != report::Alignment::Right) continue;
            const report::Element *left = neighbour(band, e, false);
            amounts.emplace_back(&e, left ? left->x + left->w + characterOf(layout, e) : e.x);
        }
        for (auto &[e, from] : amounts) {
            if (from < e->x + e->w) {
                e->w = e->x + e->w - from;
                e->x = from;
            }
            e->fixedSize = true;
        }
        for (report::Element &e : band.elements) {
            if (!isColumn(e) || e.alignment != report::Alignment::Left) continue;
            const report::Element *right = neighbour(band, e, true);
            e.w = (right ? right->x - characterOf(layout, e) : rightEdge) - e.x;
            e.fixedSize = true;
        }
    }
}

} // namespace print
