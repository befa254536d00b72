/*
 * Lists the known control units in a modal dialog and passes the user's pick on as a stored index
 * plus an event. ListEcus adds the rows in registry order, so a row number is also the unit's
 * index, and BOKClick or reject turns the selected row back into that index. Both go through
 * Choose, which stores it and posts EV_EcuChosen. ChoiceList gives alternate rows their colour as
 * they are added and leaves the drawing to RowPainter.
 */
#include "ui/FRM_SelectECU.h"

#include "core/event_queue.h"
#include "core/hex_utils.h"
#include "core/resource_images.h"
#include "core/translation.h"
#include "link/obd_link.h"
#include "platform/text_codec.h"
#include "platform/widgets.h"
#include "vehicle/ecu_names.h"
#include "vehicle/ecu_registry.h"

#include <QGridLayout>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>

namespace {

constexpr std::uint32_t Black = 0x000000;
constexpr std::uint32_t White = 0xFFFFFF;
constexpr std::uint32_t SkyBlue = 0xF0CAA6;
constexpr std::uint32_t Green = 0x008000;
constexpr QMargins TextMargins{5, 2, 5, 2};

// Fills the background and draws the text itself, so a selected row is green whether or not the
// list has the focus.
class RowPainter : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        painter->save();
        painter->fillRect(option.rect, selected ? PLT_Color(Green) : index.data(Qt::BackgroundRole).value<QBrush>());
        painter->setPen(PLT_Color(selected ? White : Black));
        painter->setFont(option.font);
        painter->drawText(option.rect - TextMargins, Qt::AlignVCenter, index.data().toString());
        painter->restore();
    }

    // Adds the margins that paint takes off, so the text fits: 100 by 15 pixels of text ask for a
    // row of 110 by 19.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return option.fontMetrics.size(Qt::TextSingleLine, index.data().toString()).grownBy(TextMargins);
    }
};

} // namespace

ChoiceList::ChoiceList() {
    // A view does not own its delegate; the list deletes it as its parent.
    setItemDelegate(new RowPainter(this));
    PLT_SetColor(this, QPalette::Base, White);
}

void ChoiceList::Add(const std::string& text) {
    auto* row = new QListWidgetItem(ToQt(text));
    // The colour depends on the count before the row is added: the first row is white, the second
    // SkyBlue, and clearing the list restarts the pattern.
    row->setBackground(PLT_Color(count() % 2 == 0 ? White : SkyBlue));
    addItem(row);
}

std::optional<int> ChoiceList::SelectedRow() const {
    const QModelIndexList rows = selectedIndexes();
    return rows.isEmpty() ? std::nullopt : std::optional(rows.first().row());
}

TFSelectECU::TFSelectECU() : QDialog(PLT_OwnerWindow()), LBSelectECU(PLT_Named<ChoiceList>("LBSelectECU")) {
    setObjectName("FSelectECU");
    setWindowTitle(ToQt(TR_GetText(345)));

    auto* heading = PLT_Named<QLabel>("LSelectECU", ToQt(TR_GetText(347)));
    PLT_SetBold(heading);
    heading->setAlignment(Qt::AlignCenter);
    auto* picture = PLT_Named<QLabel>("IECU");
    picture->setFixedSize(73, 60);
    RES_LoadPngToImage(picture, "RC_REAL_ECU");
    auto* ok = PLT_Named<QPushButton>("BOK", ToQt(TR_GetText(7)));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TFSelectECU::BOKClick);
    connect(LBSelectECU, &QListWidget::itemDoubleClicked, this, &TFSelectECU::BOKClick);

    auto* page = new QGridLayout(this);
    page->addWidget(heading, 0, 0, 1, 2);
    page->addWidget(picture, 1, 0, Qt::AlignTop);
    page->addWidget(LBSelectECU, 1, 1);
    page->addWidget(ok, 2, 0, 1, 2, Qt::AlignHCenter);

    ListEcus();
    LBSelectECU->setFocus();
    // The window grows until every unit shows in full.
    const int frame = 2 * LBSelectECU->frameWidth();
    // The rows must be in the list before it is measured. Three rows of 19 with a frame of 1 on
    // each side need a height of 59.
    LBSelectECU->setMinimumSize(LBSelectECU->sizeHintForColumn(0) + frame,
                                LBSelectECU->sizeHintForRow(0) * LBSelectECU->count() + frame);
    resize(minimumSizeHint().expandedTo({302, 143}));
}

void TFSelectECU::ListEcus() {
    for (std::uint8_t i = 0; i < ECU_Count(); ++i) {
        const std::uint16_t header = ECU_Header(i);
        LBSelectECU->Add(TR_GetText(68) + ' ' + ECU_Name(header, OBD_Protocol()) + ": 0x" + HEX_FromU32(header, 3));
    }
    LBSelectECU->setCurrentRow(ECU_SelectedIndex());
}

void TFSelectECU::BOKClick() {
    // With no row selected, OK stores ECU_None, whereas reject falls back to the unit in use.
    Choose(static_cast<std::uint8_t>(LBSelectECU->SelectedRow().value_or(ECU_None)));
    accept();
}

void TFSelectECU::reject() {
    Choose(static_cast<std::uint8_t>(LBSelectECU->SelectedRow().value_or(ECU_SelectedIndex())));
    QDialog::reject();
}

// The trouble-code task takes the event: it selects the unit and runs its open procedure.
void TFSelectECU::Choose(std::uint8_t index) {
    // The event is posted without the index, so the index has to be stored first.
    ECU_SetChosenIndex(index);
    EVQ_Post(EV_EcuChosen);
}

void SECU_ShowModal() {
    TFSelectECU chooser;
    PLT_Presenter().ShowModal(chooser);
}
