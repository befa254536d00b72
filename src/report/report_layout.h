// The band renderer: lays a filled template out once into pages of drawing items, then draws them to any device, for
// the preview, the printer and PDF. Sizes are millimetres from the paper's top-left corner.
//
// Bands follow each other down the page; a band that no longer fits above the footer goes to the next page, which
// starts with the page header, and one taller than a page goes on over the next pages, cut between the lines of its
// growing texts, its other texts (a code's number and code) repeated beside each part. A header band prints only
// above the first row of its data band and is kept on a page with its first rows, a data band prints once per row, a
// detail band below each row of its master; a sub-report prints its page's bands in place, moved by its own position,
// and no object ever reaches past the printable width. A text that does not grow and is too long for its box is
// shortened with an ellipsis. The test tables' columns take the widths their widest texts need.
#pragma once

#include "report/report_template.h"

#include <QImage>
#include <QRectF>

#include <string>
#include <vector>

class QPainter;
class QPagedPaintDevice;
class TReportDataSets;

struct RptItem {
    enum class Kind : std::uint8_t { Text, Picture, Line, Box };

    Kind kind = Kind::Text;
    std::string band; // where it comes from, for tests and for the curious
    QRectF rect;      // mm
    std::string html; // text items: rich text, already escaped
    RptFont font;
    RptAlign align = RptAlign::Left;
    RptVAlign valign = RptVAlign::Top;
    double textHeight = 0; // mm, as laid out
    bool grows = false;    // a text that takes the height of its lines; a band taller than a page is cut between them
    bool framed = false;
    std::optional<std::uint32_t> fill;
    QImage picture;
    double lineWidth = 0;
};

struct RptDocument {
    std::vector<std::vector<RptItem>> pages;
    // The whole text of each page, in the order laid out, for searching.
    std::vector<std::string> PageText(std::size_t page) const;
};

RptDocument RPT_Layout(const RptTemplate& report, TReportDataSets& sets);

// Draws one page with the painter set to the device's own units; `dotsPerMm` converts.
void RPT_DrawPage(const std::vector<RptItem>& page, QPainter& painter, double dotsPerMm);
// Every page, one after the other, on a device that is already set up for A4.
bool RPT_DrawDocument(const RptDocument& document, QPagedPaintDevice& device, QPainter& painter);
// Written to a temporary file beside the target and renamed over it; false when nothing could be written.
bool RPT_ExportPdf(const RptDocument& document, const std::string& path, const std::string& title);

// A memo's text as rich text: the markup tags kept, everything else escaped, every CR, LF or CR LF a line break.
std::string RPT_RichText(const std::string& text, bool html);
