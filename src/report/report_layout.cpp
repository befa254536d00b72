#include "report/report_layout.h"

#include "report/report_datasets.h"

#include <QAbstractTextDocumentLayout>
#include <QDate>
#include <QFont>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>

#include <algorithm>
#include <cctype>
#include <memory>

namespace {

constexpr double TextMarginPx = 1.0;
constexpr double PageRight = RPT_Margin + RPT_PrintableWidth;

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

std::string PlainText(const std::string& html) {
    std::unique_ptr<QTextDocument> document = std::make_unique<QTextDocument>();
    document->setHtml(QString::fromStdString(html));
    return document->toPlainText().toStdString();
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

    void NewPageFor(double height) {
        if (y + height > Limit() + 1e-6 && y > freshY + 1e-6) {
            EndPage();
            StartPage(false);
        }
    }

    // A band taller than a whole page is cut to the page, so that nothing runs over the footer or off the paper.
    void FitToPage(Laid& laid) const {
        const double room = Limit() - freshY;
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

    // The objects of a band with their values, placed and measured; objects from `from` on are left to the caller.
    Laid Measure(const RptBand& band, double dx, double cutAt = -1) {
        Laid laid;
        laid.height = cutAt >= 0 ? cutAt : band.height;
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
                item.html = RPT_RichText(ValueOf(object), object.html);
                item.textHeight = TextDocument(item)->size().height() / RPT_UnitsPerMm;
                if (object.grows && item.textHeight > item.rect.height())
                    item.rect.setHeight(item.textHeight);
                break;
            }
            }
            laid.height = std::max(laid.height, item.rect.bottom());
            laid.items.push_back(std::move(item));
        }
        FitToPage(laid);
        return laid;
    }

    void RunBand(const RptBand& band, double dx) {
        const auto sub = std::find_if(band.objects.begin(), band.objects.end(),
                                      [](const RptObject& o) { return o.kind == RptObject::Kind::Subreport; });
        if (sub == band.objects.end()) {
            Laid laid = Measure(band, dx);
            NewPageFor(laid.height);
            Put(laid);
            return;
        }
        // The band's own objects above the sub-report, then the sub-report's bands in place, then the band's space
        // below it; a title is kept with the start of what it titles.
        Laid top = Measure(band, dx, sub->top);
        NewPageFor(top.height + band.height);
        Put(top);
        if (sub->subreportPage < report.pages.size())
            RunBands(report.pages[sub->subreportPage], dx + sub->left);
        y += std::max(0.0, band.height - sub->top - sub->height);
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

    void RunMaster(const RptBand& band, const RptBand* detail, const RptBand* bandHeader, double dx) {
        RptDataSet* set = sets.Find(band.dataSet);
        if (!set)
            return;
        if (set->first)
            set->first();
        const std::int32_t rows = set->rowCount;
        for (std::int32_t row = 0; row < rows; ++row) {
            if (row == 0 && bandHeader) {
                // The heading goes with the first row, or not at all.
                Laid heading = Measure(*bandHeader, dx);
                const bool hasSub = std::any_of(band.objects.begin(), band.objects.end(), [](const RptObject& o) {
                    return o.kind == RptObject::Kind::Subreport;
                });
                const double first = hasSub ? band.height : Measure(band, dx).height;
                NewPageFor(heading.height + first);
                Put(heading);
            }
            RunBand(band, dx);
            if (detail) {
                if (RptDataSet* details = sets.Find(detail->dataSet)) {
                    if (details->first)
                        details->first();
                    for (std::int32_t d = 0; d < details->rowCount; ++d) {
                        RunBand(*detail, dx);
                        if (details->next)
                            details->next();
                    }
                }
            }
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
    return Layout(report, sets).Run();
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
            painter.setClipRect(rect);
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
