#include "report/report_layout.h"

#include "report/report_datasets.h"

#include <QAbstractTextDocumentLayout>
#include <QDate>
#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <optional>

namespace {

constexpr double TextMarginPx = 1.0;
constexpr double PageRight = RPT_Margin + RPT_PrintableWidth;
// With less room than this left on a page, a band too tall for any page starts on the next one, and a heading whose
// first row is that tall goes there with it.
constexpr double MinSplitRoom = 15.0;
// The narrowest a test table's description gets when the other columns need room; an identifier column wider than
// its cap wraps instead.
constexpr double MinDescription = 30.0;
constexpr double MaxIdColumn = 30.0;

QFont FontOf(const RptFont& font) {
    QFont qfont("Liberation Sans");
    qfont.setPixelSize(font.pixels);
    qfont.setBold(font.bold);
    qfont.setItalic(font.italic);
    qfont.setUnderline(font.underline);
    return qfont;
}

QColor ColourOf(std::uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

std::unique_ptr<QTextDocument> TextDocument(const RptItem& item) {
    auto document = std::make_unique<QTextDocument>();
    document->setDefaultFont(FontOf(item.font));
    document->setDocumentMargin(TextMarginPx);
    document->setTextWidth(item.rect.width() * RPT_UnitsPerMm);
    const char* align = item.align == RptAlign::Centre ? "center" : item.align == RptAlign::Right ? "right" : "left";
    document->setHtml(QString::fromStdString("<p align=" + std::string(align) +
                                             " style=\"white-space:pre-wrap; margin:0\">" + item.html + "</p>"));
    return document;
}

double TextHeight(const RptItem& item) {
    return TextDocument(item)->size().height() / RPT_UnitsPerMm;
}

// The width a rich text takes on one line, margins included.
double NaturalWidth(const std::string& html, const RptFont& font) {
    QTextDocument document;
    document.setDefaultFont(FontOf(font));
    document.setDocumentMargin(TextMarginPx);
    document.setHtml(QString::fromStdString("<p style=\"white-space:pre; margin:0\">" + html + "</p>"));
    return document.size().width() / RPT_UnitsPerMm;
}

std::string PlainText(const std::string& html) {
    std::unique_ptr<QTextDocument> document = std::make_unique<QTextDocument>();
    document->setHtml(QString::fromStdString(html));
    return document->toPlainText().toStdString();
}

// A text too long for a box that does not grow is shortened with an ellipsis on the box's one line, so that it never
// runs into the next box or shows the top of a second line.
void Elide(RptItem& item, const std::string& plain) {
    RptItem line = item;
    line.html = "X";
    const double oneLine = TextHeight(line) + 0.01;
    const QFontMetricsF metrics(FontOf(item.font));
    double width = item.rect.width() * RPT_UnitsPerMm - 2 * TextMarginPx;
    for (int attempt = 0; attempt < 20 && width > 0; ++attempt, width -= 2) {
        line.html =
            RPT_RichText(metrics.elidedText(QString::fromStdString(plain), Qt::ElideRight, width).toStdString(), false);
        line.textHeight = TextHeight(line);
        if (line.textHeight <= oneLine) {
            item.html = line.html;
            item.textHeight = line.textHeight;
            return;
        }
    }
}

// A memo's rich text cut at its line breaks, with the tags open at the start of each line and at the end, so that
// any run of lines can be printed on its own with the markup it has in the whole text.
struct TextLines {
    std::vector<std::string> lines;
    std::vector<std::vector<std::string>> open; // open[i]: tags open before line i; open[lines.size()]: at the end

    explicit TextLines(const std::string& html) {
        std::vector<std::string> tags;
        std::string line;
        open.push_back(tags);
        for (std::size_t i = 0; i < html.size();) {
            if (html.compare(i, 4, "<br>") == 0) {
                lines.push_back(std::exchange(line, {}));
                open.push_back(tags);
                i += 4;
            } else if (html[i] == '<') {
                const std::size_t end = std::min(html.find('>', i), html.size() - 1);
                const std::string tag = html.substr(i, end - i + 1);
                if (tag.starts_with("</")) {
                    if (!tags.empty())
                        tags.pop_back();
                } else {
                    tags.push_back(tag);
                }
                line += tag;
                i = end + 1;
            } else {
                line += html[i++];
            }
        }
        lines.push_back(line);
        open.push_back(tags);
    }

    // Lines [from, to) with their markup opened before and closed after.
    std::string Run(std::size_t from, std::size_t to) const {
        std::string html;
        for (const std::string& tag : open[from])
            html += tag;
        for (std::size_t i = from; i < to; ++i)
            html += (i > from ? "<br>" : "") + lines[i];
        for (auto tag = open[to].rbegin(); tag != open[to].rend(); ++tag)
            html += tag->starts_with("<font") ? "</font>" : "</" + tag->substr(1);
        return html;
    }
};

const RptObject* SubreportOf(const RptBand& band) {
    const auto sub = std::find_if(band.objects.begin(), band.objects.end(),
                                  [](const RptObject& o) { return o.kind == RptObject::Kind::Subreport; });
    return sub == band.objects.end() ? nullptr : &*sub;
}

// The bottom of the lowest of these items.
double BottomOf(const std::vector<RptItem>& items) {
    double bottom = 0;
    for (const RptItem& item : items)
        bottom = std::max(bottom, item.rect.bottom());
    return bottom;
}

std::string ColumnOf(const std::string& field) {
    return field.substr(field.rfind('_') + 1);
}

// The widest text of each column over the current row of a test table.
void MeasureRow(const RptBand& band, RptDataSet& set, std::map<std::string, double>& widest) {
    for (const RptObject& object : band.objects) {
        if (object.field.empty() || !set.getValue)
            continue;
        std::string value;
        set.getValue(object.field, value);
        double& width = widest[ColumnOf(object.field)];
        width = std::max(width, NaturalWidth(RPT_RichText(value, object.html), object.font));
    }
}

// The test tables are the bands whose first row holds their column captions, kept with their header.
bool IsTestTable(const RptBand& band) {
    return band.keepRows >= 2;
}

// Runs `each` with the data set on each of its rows in turn.
template <class Each>
void ForEachRow(RptDataSet& set, Each each) {
    if (set.first)
        set.first();
    for (std::int32_t row = 0; row < set.rowCount; ++row) {
        each();
        if (set.next)
            set.next();
    }
}

// The widest text of each column of the test tables, over all their rows: the column captions and units of this
// report's language among them.
std::map<std::string, double> WidestTexts(const RptTemplate& report, TReportDataSets& sets) {
    std::map<std::string, double> widest;
    for (std::size_t p = 1; p < report.pages.size(); ++p) {
        const std::vector<RptBand>& bands = report.pages[p].bands;
        for (std::size_t i = 0; i < bands.size(); ++i) {
            const RptBand& band = bands[i];
            RptDataSet* set = sets.Find(band.dataSet);
            if (!set || !IsTestTable(band))
                continue;
            const auto measure = [&] { ForEachRow(*set, [&] { MeasureRow(band, *set, widest); }); };
            // A detail band's rows start over for each row of its master, the band before it.
            if (RptDataSet* master =
                    band.kind == RptBand::Kind::DetailData && i > 0 ? sets.Find(bands[i - 1].dataSet) : nullptr)
                ForEachRow(*master, measure);
            else if (band.kind != RptBand::Kind::DetailData)
                measure();
        }
    }
    return widest;
}

RptObject* ObjectOf(RptBand& band, const std::string& column) {
    for (RptObject& object : band.objects)
        if (!object.field.empty() && ColumnOf(object.field) == column)
            return &object;
    return nullptr;
}

// The test tables' columns take the widths their widest texts need, never less than designed: the identifiers from
// the left, the values, limits, unit and result from the right edge of the printable width, both tables alike so
// that their columns line up, and the description what is left between them.
void FitTableColumns(RptTemplate& report, TReportDataSets& sets) {
    const std::map<std::string, double> widest = WidestTexts(report, sets);
    const auto need = [&](const std::string& column, double designed) {
        const auto found = widest.find(column);
        return found == widest.end() ? designed : std::max(designed, found->second + 0.3);
    };
    static const char* const Right[] = {"VALUE", "MIN", "MAX", "UNIT", "RESULT"};
    for (std::size_t p = 1; p < report.pages.size(); ++p) {
        double subLeft = 0;
        for (const RptBand& band : report.pages.front().bands)
            for (const RptObject& object : band.objects)
                if (object.kind == RptObject::Kind::Subreport && object.subreportPage == p)
                    subLeft = object.left;
        std::vector<RptBand*> tables;
        for (RptBand& band : report.pages[p].bands)
            if (IsTestTable(band))
                tables.push_back(&band);
        if (tables.empty())
            continue;

        // The right-hand columns, common to both tables.
        std::vector<double> widths;
        for (const char* column : Right) {
            double designed = 0;
            for (RptBand* band : tables)
                if (const RptObject* object = ObjectOf(*band, column))
                    designed = std::max(designed, object->width);
            widths.push_back(need(column, designed));
        }
        // The identifiers side by side from the first one's place, then where each description starts.
        std::vector<double> idRights;
        double descLeft = 0;
        for (RptBand* band : tables) {
            std::optional<double> x;
            for (const char* column : {"PID", "TID", "CID"}) {
                if (RptObject* object = ObjectOf(*band, column)) {
                    object->left = x.value_or(object->left);
                    object->width = std::min(MaxIdColumn, need(column, object->width));
                    x = object->left + object->width;
                }
            }
            idRights.push_back(x.value_or(0));
            descLeft = std::max(descLeft, idRights.back() + 1.0);
        }
        const double right = RPT_PrintableWidth - subLeft;
        double total = 0;
        for (const double width : widths)
            total += width;
        if (right - total < descLeft + MinDescription) {
            const double scale = std::max(0.0, right - descLeft - MinDescription) / total;
            for (double& width : widths)
                width *= scale;
            total *= scale;
        }
        const double valuesLeft = right - total;
        for (std::size_t t = 0; t < tables.size(); ++t) {
            RptBand& band = *tables[t];
            double x = valuesLeft;
            for (std::size_t c = 0; c < std::size(Right); ++c) {
                if (RptObject* object = ObjectOf(band, Right[c])) {
                    object->left = x;
                    object->width = widths[c];
                }
                x += widths[c];
            }
            if (RptObject* desc = ObjectOf(band, "DESC")) {
                desc->left = idRights[t] + 1.0;
                desc->width = std::max(0.0, valuesLeft - desc->left);
            }
        }
    }
}

// One band as laid out, its items placed from the band's top.
struct Laid {
    std::vector<RptItem> items;
    double height = 0;
};

class Layout {
public:
    Layout(const RptTemplate& report, TReportDataSets& sets) : report(report), sets(sets) {
        for (const RptBand& band : report.pages.front().bands) {
            if (band.kind == RptBand::Kind::ReportTitle)
                title = &band;
            else if (band.kind == RptBand::Kind::PageHeader)
                header = &band;
            else if (band.kind == RptBand::Kind::PageFooter)
                footer = &band;
        }
    }

    RptDocument Run() {
        StartPage(true);
        RunBands(report.pages.front(), 0);
        EndPage();
        return std::move(document);
    }

private:
    double Limit() const { return RPT_PageHeight - RPT_Margin - (footer ? footer->height : 0); }
    double FreshRoom() const { return Limit() - freshY; }

    void StartPage(bool first) {
        document.pages.emplace_back();
        y = RPT_Margin;
        if (first && title) {
            Laid laid = Measure(*title, 0);
            Put(laid);
        }
        if (header) {
            Laid laid = Measure(*header, 0);
            Put(laid);
        }
        freshY = y;
    }

    void EndPage() {
        if (!footer)
            return;
        y = Limit();
        Laid laid = Measure(*footer, 0);
        Put(laid);
    }

    void NextPage() {
        EndPage();
        StartPage(false);
    }

    bool OnFreshPage() const { return y <= freshY + 1e-6; }

    void NewPageFor(double height) {
        if (y + height > Limit() + 1e-6 && !OnFreshPage())
            NextPage();
    }

    // What a heading of this height needs below it on the page so that the rows that follow start there too.
    void KeepWithRows(double heading, double rows) {
        NewPageFor(heading + (rows <= FreshRoom() - heading ? rows : MinSplitRoom));
    }

    // The last resort for a band that cannot be split: cut to the page, so that nothing runs over the footer.
    void FitToPage(Laid& laid) const {
        const double room = Limit() - y;
        if (laid.height <= room)
            return;
        laid.height = room;
        for (RptItem& item : laid.items) {
            if (item.rect.top() >= room)
                item.rect.setHeight(0);
            else if (item.rect.bottom() > room)
                item.rect.setBottom(room);
        }
        std::erase_if(laid.items,
                      [](const RptItem& item) { return item.rect.height() <= 0 && item.kind != RptItem::Kind::Line; });
    }

    void Put(Laid& laid) {
        for (RptItem& item : laid.items) {
            item.rect.translate(0, y);
            document.pages.back().push_back(std::move(item));
        }
        y += laid.height;
    }

    // How many of a text's lines fit in `room` from its top: heights grow with the number of lines.
    static std::size_t FittingLines(const RptItem& item, double room) {
        const TextLines text(item.html);
        std::size_t low = 0, high = text.lines.size();
        while (low < high) {
            const std::size_t mid = (low + high + 1) / 2;
            RptItem part = item;
            part.html = text.Run(0, mid);
            if (item.rect.top() + TextHeight(part) <= room + 1e-6)
                low = mid;
            else
                high = mid - 1;
        }
        return low;
    }

    // The text with a line break put at the last blank of its first line before which that line fits in `room`;
    // none when not even its first word fits.
    static std::optional<std::string> BreakFirstLine(const RptItem& item, double room) {
        const std::string& html = item.html;
        const std::size_t end = std::min(html.find("<br>"), html.size());
        std::vector<std::size_t> blanks;
        for (std::size_t i = 0, depth = 0; i < end; ++i) {
            depth += html[i] == '<';
            if (html[i] == ' ' && depth == 0)
                blanks.push_back(i);
            depth -= html[i] == '>' && depth > 0;
        }
        std::optional<std::string> best;
        std::size_t low = 0, high = blanks.size();
        while (low < high) {
            const std::size_t mid = (low + high + 1) / 2;
            const std::string broken = html.substr(0, blanks[mid - 1]) + "<br>" + html.substr(blanks[mid - 1] + 1);
            RptItem part = item;
            part.html = TextLines(broken).Run(0, 1);
            if (item.rect.top() + TextHeight(part) <= room + 1e-6) {
                low = mid;
                best = broken;
            } else {
                high = mid - 1;
            }
        }
        return best;
    }

    // Cuts a band at a line break of its growing texts so that the first part fits in `room`. The rest starts again
    // with the band's other texts (a code's number and code) beside it. No first part when not one line fits.
    std::optional<Laid> Split(Laid& laid, double room, bool fresh) const {
        Laid head, rest;
        bool cut = false;
        std::size_t left = 0; // items of the rest that are not repeated from the first part
        for (RptItem item : laid.items) {
            if (item.kind == RptItem::Kind::Text && item.grows && item.rect.bottom() > room) {
                std::size_t low = FittingLines(item, room);
                // On a page of its own, a single line taller than the page is broken between its words.
                if (low == 0 && fresh) {
                    if (const auto broken = BreakFirstLine(item, room)) {
                        item.html = *broken;
                        low = FittingLines(item, room);
                    }
                }
                const TextLines text(item.html);
                if (low == 0) {
                    rest.items.push_back(item);
                    ++left;
                    continue;
                }
                cut = true;
                const auto part = [&](std::size_t from, std::size_t to) {
                    RptItem lines = item;
                    lines.html = text.Run(from, to);
                    lines.textHeight = TextHeight(lines);
                    lines.rect.setHeight(lines.textHeight);
                    return lines;
                };
                head.items.push_back(part(0, low));
                if (low < text.lines.size()) {
                    rest.items.push_back(part(low, text.lines.size()));
                    ++left;
                }
            } else if (item.rect.bottom() <= room + 1e-6) {
                head.items.push_back(item);
                // The row's own heading goes with every part of it.
                if (item.kind == RptItem::Kind::Text && !item.grows)
                    rest.items.push_back(item);
            } else {
                rest.items.push_back(item);
                ++left;
            }
        }
        if (!cut)
            return std::nullopt;
        if (left == 0)
            rest.items.clear();
        head.height = BottomOf(head.items);
        rest.height = BottomOf(rest.items);
        laid = std::move(rest);
        return head;
    }

    // A band goes where it fits: here, else on the next page, and one taller than a page over as many pages as it
    // needs, nothing of it left out.
    void Place(Laid laid) {
        if (y + laid.height <= Limit() + 1e-6) {
            Put(laid);
            return;
        }
        if (laid.height <= FreshRoom() + 1e-6 || Limit() - y < MinSplitRoom) {
            NextPage();
            if (laid.height <= FreshRoom() + 1e-6) {
                Put(laid);
                return;
            }
        }
        while (y + laid.height > Limit() + 1e-6) {
            std::optional<Laid> head = Split(laid, Limit() - y, OnFreshPage());
            if (head) {
                Put(*head);
            } else if (OnFreshPage()) {
                FitToPage(laid); // not one line of it fits a whole page
                break;
            }
            if (laid.items.empty())
                return;
            NextPage();
        }
        Put(laid);
    }

    std::string ValueOf(const RptObject& object) {
        switch (object.special) {
        case RptObject::Special::PageNumber:
            return std::to_string(document.pages.size());
        case RptObject::Special::Date:
            return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString();
        case RptObject::Special::None:
            break;
        }
        if (object.dataSet.empty())
            return object.text;
        std::string value;
        if (RptDataSet* set = sets.Find(object.dataSet); set && set->getValue)
            set->getValue(object.field, value);
        return value;
    }

    // The objects of a band with their values, placed and measured; with `cutAt`, only those above it.
    Laid Measure(const RptBand& band, double dx, double cutAt = -1) {
        Laid laid;
        laid.height = cutAt >= 0 ? cutAt : band.height;
        double growth = 0;
        for (const RptObject& object : band.objects) {
            if (!object.visible || object.kind == RptObject::Kind::Subreport)
                continue;
            if (cutAt >= 0 && object.top >= cutAt)
                continue;
            RptItem item;
            item.band = band.name;
            const double left = RPT_Margin + dx + object.left;
            // Never past the printable width, however far a sub-report moves its page.
            const double width = std::max(0.0, std::min(object.width, PageRight - left));
            item.rect = QRectF(left, object.top, width, object.height);
            item.font = object.font;
            item.align = object.align;
            item.valign = object.valign;
            item.framed = object.framed;
            item.fill = object.fill;
            item.grows = object.grows;
            switch (object.kind) {
            case RptObject::Kind::Line:
                item.kind = RptItem::Kind::Line;
                item.lineWidth = object.lineWidth;
                break;
            case RptObject::Kind::Picture:
                if (object.picture.isNull())
                    continue;
                item.kind = RptItem::Kind::Picture;
                item.picture = object.picture;
                break;
            default: {
                item.kind = RptItem::Kind::Text;
                const std::string value = ValueOf(object);
                item.html = RPT_RichText(value, object.html);
                item.textHeight = TextHeight(item);
                if (object.grows) {
                    item.rect.setHeight(std::max(item.rect.height(), item.textHeight));
                    // The band grows as much as its memo, keeping the space designed below it.
                    growth = std::max(growth, item.rect.height() - object.height);
                } else if (!object.html && value.find_first_of("\r\n") == std::string::npos) {
                    Elide(item, value);
                }
                break;
            }
            }
            laid.height = std::max(laid.height, item.rect.bottom());
            laid.items.push_back(std::move(item));
        }
        if (cutAt < 0)
            laid.height = std::max(laid.height, band.height + growth);
        return laid;
    }

    void RunBand(const RptBand& band, double dx) {
        const RptObject* sub = SubreportOf(band);
        if (!sub) {
            Place(Measure(band, dx));
            return;
        }
        // The band's own objects above the sub-report, then the sub-report's bands in place, then the band's space
        // below it; a title is kept with the start of what it titles.
        Laid top = Measure(band, dx, sub->top);
        const double start = sub->subreportPage < report.pages.size()
                                 ? FirstPrinted(report.pages[sub->subreportPage], dx + sub->left)
                                 : 0;
        KeepWithRows(top.height, std::max(band.height - sub->top, start));
        Put(top);
        if (sub->subreportPage < report.pages.size())
            RunBands(report.pages[sub->subreportPage], dx + sub->left);
        y += std::max(0.0, band.height - sub->top - sub->height);
    }

    // The height of what a page of bands prints first: the first data band that has rows, its header above it.
    double FirstPrinted(const RptPage& page, double dx) {
        const RptBand* bandHeader = nullptr;
        for (const RptBand& band : page.bands) {
            if (band.kind == RptBand::Kind::Header)
                bandHeader = &band;
            if (band.kind != RptBand::Kind::MasterData)
                continue;
            RptDataSet* set = sets.Find(band.dataSet);
            if (set && set->first)
                set->first();
            if (set && set->rowCount > 0)
                return (bandHeader ? Measure(*bandHeader, dx).height : 0) + Measure(band, dx).height;
            bandHeader = nullptr;
        }
        return 0;
    }

    void RunBands(const RptPage& page, double dx) {
        const RptBand* pendingHeader = nullptr;
        for (std::size_t i = 0; i < page.bands.size(); ++i) {
            const RptBand& band = page.bands[i];
            if (band.kind == RptBand::Kind::Header) {
                pendingHeader = &band;
                continue;
            }
            if (band.kind != RptBand::Kind::MasterData)
                continue;
            const RptBand* detail = i + 1 < page.bands.size() && page.bands[i + 1].kind == RptBand::Kind::DetailData
                                        ? &page.bands[i + 1]
                                        : nullptr;
            RunMaster(band, detail, pendingHeader, dx);
            pendingHeader = nullptr;
        }
    }

    // The height of the rows a heading keeps with it, from the current row on: the band's first rows, or the master
    // row with its detail band's first rows. The data sets are left on the current row.
    double FirstRows(const RptBand& band, RptDataSet& set, std::int32_t row, const RptBand* detail, double dx) {
        if (SubreportOf(band))
            return band.height;
        double height = Measure(band, dx).height;
        if (detail) {
            if (RptDataSet* details = sets.Find(detail->dataSet)) {
                if (details->first)
                    details->first();
                for (std::int32_t d = 0; d < std::min(detail->keepRows, details->rowCount); ++d) {
                    height += Measure(*detail, dx).height;
                    if (details->next)
                        details->next();
                }
            }
            return height;
        }
        std::int32_t ahead = 0;
        for (; ahead + 1 < band.keepRows && row + ahead + 1 < set.rowCount && set.next && set.prior; ++ahead) {
            set.next();
            height += Measure(band, dx).height;
        }
        for (; ahead > 0; --ahead)
            set.prior();
        return height;
    }

    void RunMaster(const RptBand& band, const RptBand* detail, const RptBand* bandHeader, double dx) {
        RptDataSet* set = sets.Find(band.dataSet);
        if (!set)
            return;
        if (set->first)
            set->first();
        const std::int32_t rows = set->rowCount;
        for (std::int32_t row = 0; row < rows; ++row) {
            if (row == 0 && bandHeader) {
                // The heading goes with the first rows, or not at all.
                Laid heading = Measure(*bandHeader, dx);
                KeepWithRows(heading.height, FirstRows(band, *set, row, detail, dx));
                Place(std::move(heading));
            } else if (detail) {
                KeepWithRows(0, FirstRows(band, *set, row, detail, dx));
            }
            RunBand(band, dx);
            if (RptDataSet* details = detail ? sets.Find(detail->dataSet) : nullptr)
                ForEachRow(*details, [&] { RunBand(*detail, dx); });
            if (set->next)
                set->next();
        }
    }

    const RptTemplate& report;
    TReportDataSets& sets;
    const RptBand* title = nullptr;
    const RptBand* header = nullptr;
    const RptBand* footer = nullptr;
    RptDocument document;
    double y = RPT_Margin;
    double freshY = RPT_Margin;
};

} // namespace

std::string RPT_RichText(const std::string& text, bool html) {
    static constexpr std::string_view Tags[] = {"<b>", "</b>", "<u>", "</u>", "</font>"};
    std::string out;
    out.reserve(text.size() + 16);
    for (std::size_t i = 0; i < text.size();) {
        const std::string_view rest = std::string_view(text).substr(i);
        if (html && rest.starts_with('<')) {
            const auto tag =
                std::find_if(std::begin(Tags), std::end(Tags), [&](std::string_view t) { return rest.starts_with(t); });
            if (tag != std::end(Tags)) {
                out += *tag;
                i += tag->size();
                continue;
            }
            // Colours by name only, so nothing but a colour can come through.
            if (rest.starts_with("<font color=")) {
                const std::size_t end = rest.find('>');
                const std::string_view colour = end == std::string_view::npos ? "" : rest.substr(12, end - 12);
                if (!colour.empty() && std::all_of(colour.begin(), colour.end(), [](char c) {
                        return std::isalpha(static_cast<unsigned char>(c));
                    })) {
                    out += "<font color=\"" + std::string(colour) + "\">";
                    i += end + 1;
                    continue;
                }
            }
        }
        const char c = text[i++];
        if (c == '\r') {
            if (i < text.size() && text[i] == '\n')
                ++i;
            out += "<br>";
        } else if (c == '\n') {
            out += "<br>";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else if (c == '&') {
            out += "&amp;";
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<std::string> RptDocument::PageText(std::size_t page) const {
    std::vector<std::string> texts;
    if (page < pages.size())
        for (const RptItem& item : pages[page])
            if (item.kind == RptItem::Kind::Text)
                texts.push_back(PlainText(item.html));
    return texts;
}

RptDocument RPT_Layout(const RptTemplate& report, TReportDataSets& sets) {
    if (report.pages.empty())
        return {};
    // The column widths depend on this report's texts; the template keeps its designed ones for the next report.
    RptTemplate fitted = report;
    FitTableColumns(fitted, sets);
    return Layout(fitted, sets).Run();
}

void RPT_DrawPage(const std::vector<RptItem>& page, QPainter& painter, double dotsPerMm) {
    painter.save();
    const double scale = dotsPerMm / RPT_UnitsPerMm;
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const RptItem& item : page) {
        const QRectF rect(item.rect.left() * RPT_UnitsPerMm, item.rect.top() * RPT_UnitsPerMm,
                          item.rect.width() * RPT_UnitsPerMm, item.rect.height() * RPT_UnitsPerMm);
        switch (item.kind) {
        case RptItem::Kind::Line:
            painter.setPen(QPen(Qt::black, item.lineWidth * RPT_UnitsPerMm));
            painter.drawLine(rect.topLeft(), rect.topRight());
            break;
        case RptItem::Kind::Picture: {
            const QSizeF size = QSizeF(item.picture.size()).scaled(rect.size(), Qt::KeepAspectRatio);
            const QRectF target(rect.center().x() - size.width() / 2, rect.center().y() - size.height() / 2,
                                size.width(), size.height());
            painter.drawImage(target, item.picture);
            break;
        }
        case RptItem::Kind::Box:
        case RptItem::Kind::Text: {
            if (item.fill)
                painter.fillRect(rect, ColourOf(*item.fill));
            if (item.framed) {
                painter.setPen(QPen(Qt::black, 1));
                painter.drawRect(rect);
            }
            if (item.kind == RptItem::Kind::Box)
                break;
            const auto document = TextDocument(item);
            const double textHeight = document->size().height();
            double offset = 0;
            if (item.valign == RptVAlign::Centre)
                offset = (rect.height() - textHeight) / 2;
            else if (item.valign == RptVAlign::Bottom)
                offset = rect.height() - textHeight;
            painter.save();
            // A line a little taller than its box keeps its descenders; what is cut to a page stays inside it.
            const double textBottom = item.textHeight * RPT_UnitsPerMm;
            const double clipHeight =
                textBottom <= rect.height() + RPT_UnitsPerMm ? std::max(rect.height(), textBottom) : rect.height();
            painter.setClipRect(QRectF(rect.topLeft(), QSizeF(rect.width(), clipHeight)));
            painter.translate(rect.left(), rect.top() + std::max(0.0, offset));
            QAbstractTextDocumentLayout::PaintContext context;
            context.palette.setColor(QPalette::Text, Qt::black);
            document->documentLayout()->draw(&painter, context);
            painter.restore();
            break;
        }
        }
    }
    painter.restore();
}

bool RPT_DrawDocument(const RptDocument& document, QPagedPaintDevice& device, QPainter& painter) {
    const double dotsPerMm = device.logicalDpiX() / 25.4;
    for (std::size_t page = 0; page < document.pages.size(); ++page) {
        if (page > 0 && !device.newPage())
            return false;
        RPT_DrawPage(document.pages[page], painter, dotsPerMm);
    }
    return true;
}

bool RPT_ExportPdf(const RptDocument& document, const std::string& path, const std::string& title) {
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    {
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(1200);
        writer.setTitle(QString::fromStdString(title));
        writer.setCreator("Quenvar");
        QPainter painter;
        if (!painter.begin(&writer))
            return false;
        const bool drawn = RPT_DrawDocument(document, writer, painter);
        painter.end();
        if (!drawn)
            return false;
    }
    return file.commit();
}
