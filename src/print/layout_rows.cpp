#include "layout_rows.h"

#include <algorithm>
#include <cstring>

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

void fixListColumns(report::ReportLayout &layout)
{
    constexpr int kGap = 9; // one character of the lists' font
    for (report::Band &band : layout.bands) {
        if (band.kind != report::BandKind::Detail) continue;
        auto printsText = [](const report::Element &e) {
            return e.kind == report::ElementKind::Text || e.kind == report::ElementKind::Field || e.kind == report::ElementKind::Sum;
        };
        for (report::Element &e : band.elements) {
            if (e.kind != report::ElementKind::Field && e.kind != report::ElementKind::Sum) continue;
            const report::Element *left = nullptr, *right = nullptr;
            for (const report::Element &o : band.elements) {
                if (&o == &e || !printsText(o) || o.y != e.y) continue;
                if (o.x > e.x && (!right || o.x < right->x)) right = &o;
                if (o.x < e.x && (!left || o.x > left->x)) left = &o;
            }
            if (e.alignment == report::Alignment::Right) {
                const int end = e.x + e.w;
                const int from = left ? left->x + left->w + kGap : e.x;
                if (from < end) {
                    e.x = std::min(e.x, from);
                    e.w = end - e.x;
                }
                e.fixedSize = true;
            } else if (right) {
                e.w = std::max(e.w, right->x - kGap - e.x);
                e.fixedSize = true;
            }
        }
    }
}

} // namespace print
