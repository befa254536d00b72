/*
 * Gives six named tree lists a header that can paint itself and stretch one column, driven by a
 * table of per-list settings. The constructor finds its row by the list's object name, then
 * watches the list and its viewport through an event filter. Painting starts switched off; the
 * hook and unhook calls switch it for the headers found under the main window. Paints, resizes and
 * dragged columns lead to one width routine, which guards itself against re-entry.
 */
#include "ui/list_headers.h"

#include "core/translation.h"
#include "platform/text_codec.h"
#include "platform/widgets.h"
#include "ui/display.h"
#include "ui/main_controls.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>

#include <string_view>

namespace {

constexpr std::uint32_t HeaderColor = 0xCE9A73;
constexpr int CaptionIndent = 10;
constexpr int WidthMargin = 6;
constexpr int NoticeTop = 10; // below the header

// The widened column must be one of the summed ones, as it is in every row: otherwise its new
// width would not show in the next sum and it would grow again at each pass.
struct ListSettings {
    std::string_view name;
    int summedColumns;
    int widenedColumn;
    bool clientWidth;
    bool centresCaptions;
};

// In the order of the hook table.
constexpr ListSettings Lists[] = {
    {"LVFreeze", 4, 1, false, false}, {"LVSensors", 4, 2, false, false}, {"LVO2Sensors", 7, 1, true, true},
    {"LVOBDMID", 8, 2, false, true},  {"LVInfos", 3, 1, false, false},   {"LVInfosDetails", 4, 1, false, false},
};

} // namespace

ResultListHeader::ResultListHeader(QTreeWidget* list)
    : QHeaderView(Qt::Horizontal, list), list(list), listViewport(list->viewport()) {
    // A name that matches no row leaves widenedColumn at -1, and SetPainted then never turns
    // painting on.
    for (const ListSettings& settings : Lists) {
        if (settings.name == list->objectName().toStdString()) {
            summedColumns = settings.summedColumns;
            widenedColumn = settings.widenedColumn;
            clientWidth = settings.clientWidth;
            centresCaptions = settings.centresCaptions;
            emptyNotice = settings.name == "LVInfosDetails";
        }
    }
    // The hook functions look the header up by this name, so the suffix must be the same there.
    setObjectName(list->objectName() + "Header");
    listViewport->installEventFilter(this);
    // Filled before the cells are painted, not only while the header paints: a column widened during the header's
    // own paint leaves the cells already drawn under the old columns until the next repaint.
    list->installEventFilter(this);
    connect(this, &QHeaderView::sectionResized, this, [this] { FillWidth(); });
}

void ResultListHeader::SetPainted(bool on) {
    painted = on && widenedColumn >= 0;
    FillWidth();
    viewport()->update();
    list->viewport()->update();
}

void ResultListHeader::FillWidth() {
    // While filling is set, the sectionResized signal that resizeSection emits comes back here and
    // ends at once.
    if (!painted || widenedColumn >= count() || filling)
        return;
    const QScopedValueRollback guard(filling, true);
    const int width = clientWidth ? list->viewport()->width() : list->width();
    int sum = 0;
    for (int column = 0; column < std::min(summedColumns, count()); ++column)
        sum += sectionSize(column);
    // With a width of 400, a sum of 300 and a widened column of 100, the column becomes 100 + 400
    // - 300 - 6 = 194. The sum is then 394, and a further pass yields 194 again. Columns that
    // already reach the width are left as they are.
    if (sum < width)
        resizeSection(widenedColumn, std::max(0, sectionSize(widenedColumn) + width - sum - WidthMargin));
}

void ResultListHeader::paintEvent(QPaintEvent* event) {
    FillWidth();
    QHeaderView::paintEvent(event);
}

void ResultListHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!painted) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    // QHeaderView uses one painter for section after section, so the font and pen set here must
    // not carry over.
    painter->save();
    painter->fillRect(rect.adjusted(1, 0, 0, 0), PLT_Color(HeaderColor));
    painter->setPen(palette().color(QPalette::Button));
    painter->drawLine(rect.right(), rect.top() + 1, rect.right(), rect.bottom() - 1);
    painter->setFont(list->font());
    painter->setPen(palette().color(QPalette::ButtonText));
    const QTreeWidgetItem* titles = list->headerItem();
    const QString caption = titles ? titles->text(logicalIndex) : QString();
    const bool centred =
        centresCaptions && titles && (titles->textAlignment(logicalIndex) & Qt::AlignHCenter) == Qt::AlignHCenter;
    if (centred)
        painter->drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, caption);
    else
        painter->drawText(rect.adjusted(CaptionIndent, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          caption);
    painter->restore();
}

// The notice goes over the empty list's own painting.
bool ResultListHeader::eventFilter(QObject* watched, QEvent* event) {
    // Only the stored viewport pointer is compared here; the list itself is not asked for it until
    // a later test has matched.
    if ((watched == list || watched == listViewport) &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        FillWidth();
    if (watched == listViewport && event->type() == QEvent::Paint && painted && emptyNotice &&
        list->topLevelItemCount() == 0) {
        QPainter painter(list->viewport());
        const QRect area = list->viewport()->rect();
        painter.fillRect(area, list->palette().color(QPalette::Base));
        painter.setPen(list->palette().color(QPalette::Text));
        painter.setFont(list->font());
        painter.drawText(area.adjusted(0, NoticeTop, 0, 0), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                         ToQt(TR_GetText(217))); // "No details available"
        // Returning true keeps the paint event from the tree, so the fill above has to cover the
        // whole viewport.
        return true;
    }
    return QHeaderView::eventFilter(watched, event);
}

ResultListHeader* SCR_NewResultListHeader(QTreeWidget* list) {
    // The list needs its object name before this call, because the constructor reads its settings
    // by it.
    auto* header = new ResultListHeader(list);
    list->setHeader(header);
    return header;
}

namespace {

void SetPainted(bool painted) {
    for (const ListSettings& settings : Lists) {
        // A list without such a header is skipped. A header made after this call stays unpainted
        // until the next one.
        if (auto* header = MainForm->findChild<ResultListHeader*>(QString::fromUtf8(settings.name) + "Header"))
            header->SetPainted(painted);
    }
}

} // namespace

void SCR_HookHeaders() {
    SetPainted(true);
}

void SCR_UnhookHeaders() {
    SetPainted(false);
}
