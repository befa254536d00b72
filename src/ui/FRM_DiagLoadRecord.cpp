#include "ui/FRM_DiagLoadRecord.h"

#include "core/dialogs.h"
#include "core/resource_images.h"
#include "core/settings_file.h"
#include "core/translation.h"
#include "platform/text_codec.h"
#include "platform/widgets.h"
#include "tasks/diag_history.h"
#include "tasks/diag_record.h"
#include "ui/FRM_DiagSaveRecord.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>

namespace {

constexpr const char* Section = "LoadDiag";
constexpr int DefaultWidth = 421;
constexpr int DefaultHeight = 337;
constexpr int DefaultNameWidth = 200;
constexpr int DefaultDateWidth = 150;
constexpr std::uint32_t HeaderColor = 0xCE9A73;

TFLoadDiag* openWindow = nullptr;

// The result lists' blue header, every caption centred and no column widened.
class RecordListHeader : public QHeaderView {
public:
    explicit RecordListHeader(QTreeWidget* list) : QHeaderView(Qt::Horizontal, list), list(list) {
        setObjectName("LVRecordHeader");
        setStretchLastSection(false);
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        painter->save();
        painter->fillRect(rect.adjusted(1, 0, 0, 0), PLT_Color(HeaderColor));
        painter->setPen(palette().color(QPalette::Button));
        painter->drawLine(rect.right(), rect.top() + 1, rect.right(), rect.bottom() - 1);
        painter->setFont(list->font());
        painter->setPen(palette().color(QPalette::ButtonText));
        const QTreeWidgetItem* titles = list->headerItem();
        painter->drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, titles ? titles->text(logicalIndex) : QString());
        painter->restore();
    }

private:
    QTreeWidget* list;
};

QPushButton* GlyphButton(const char* name, std::int32_t text, const char* glyph) {
    auto* button = PLT_Named<QPushButton>(name, ToQt(TR_GetText(text)));
    if (glyph)
        button->setIcon(RES_LoadGlyph(glyph));
    return button;
}

} // namespace

TFLoadDiag::TFLoadDiag()
    : QDialog(PLT_OwnerWindow(), Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                     Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      BCancel(GlyphButton("BCancel", 34, nullptr)), LVRecord(PLT_Named<QTreeWidget>("LVRecord")),
      BOK(GlyphButton("BOK", 666, "RC_OPEN_ICON")), BDelete(GlyphButton("BDelete", 45, "RC_CLEAR_ICON")),
      PMRecord(PLT_Named<QMenu>("PMRecord", this)) {
    setObjectName("FLoadDiag");
    LVRecord->setHeader(new RecordListHeader(LVRecord));
    LVRecord->setColumnCount(2);
    LVRecord->setHeaderLabels({"Name", "Date"});
    LVRecord->setRootIsDecorated(false);
    LVRecord->setSelectionBehavior(QAbstractItemView::SelectRows);
    LVRecord->setSelectionMode(QAbstractItemView::SingleSelection);
    LVRecord->setAllColumnsShowFocus(true);
    LVRecord->setContextMenuPolicy(Qt::CustomContextMenu);

    QAction* rename = PMRecord->addAction(ToQt(TR_GetText(46))); // "Rename"
    rename->setObjectName("RenameRecord");
    QAction* erase = PMRecord->addAction(ToQt(TR_GetText(45))); // "Delete"
    erase->setObjectName("DeleteRecord");
    connect(rename, &QAction::triggered, this, &TFLoadDiag::RenameRecordClick);
    connect(erase, &QAction::triggered, this, &TFLoadDiag::BDeleteClick);
    connect(LVRecord, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PMRecord->popup(LVRecord->viewport()->mapToGlobal(at)); });
    connect(LVRecord, &QTreeWidget::itemDoubleClicked, this, &TFLoadDiag::BOKClick);
    connect(BOK, &QPushButton::clicked, this, &TFLoadDiag::BOKClick);
    connect(BDelete, &QPushButton::clicked, this, &TFLoadDiag::BDeleteClick);
    connect(BCancel, &QPushButton::clicked, this, &TFLoadDiag::BCancelClick);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BOK);
    buttons->addWidget(BDelete);
    buttons->addStretch(1);
    buttons->addWidget(BCancel);
    auto* page = new QVBoxLayout(this);
    page->addWidget(LVRecord, 1);
    page->addLayout(buttons);
    resize(405, 299);
}

TFLoadDiag::~TFLoadDiag() {
    FormDestroy();
}

void TFLoadDiag::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFLoadDiag::FormShow() {
    setWindowTitle(ToQt(TR_GetText(219))); // "Review a diagnostic"
    const IniFile ini = PrefsIniFile();
    resize(ini.ReadInteger(Section, "FW", DefaultWidth), ini.ReadInteger(Section, "FH", DefaultHeight));
    LVRecord->setColumnWidth(0, ini.ReadInteger(Section, "C0", DefaultNameWidth));
    LVRecord->setColumnWidth(1, ini.ReadInteger(Section, "C1", DefaultDateWidth));
    LDIAG_FillList();
    PLT_KeepOnMainScreen(*this);
}

void TFLoadDiag::done(int result) {
    if (!std::exchange(closed, true))
        FormClose();
    QDialog::done(result);
}

void TFLoadDiag::FormClose() {
    const int width = this->width();
    const int height = this->height();
    const int name = LVRecord->columnWidth(0);
    const int date = LVRecord->columnWidth(1);
    PREFS_Update([&](IniFile& ini) {
        ini.WriteInteger(Section, "FW", width);
        ini.WriteInteger(Section, "FH", height);
        ini.WriteInteger(Section, "C0", name);
        ini.WriteInteger(Section, "C1", date);
    });
}

// The header is a child of the list and goes with it: nothing to put back.
void TFLoadDiag::FormDestroy() {}

std::optional<std::uint32_t> TFLoadDiag::SelectedRecord() const {
    const QTreeWidgetItem* item = LVRecord->currentItem();
    if (!item || !item->isSelected() || !item->data(0, Qt::UserRole).isValid())
        return std::nullopt;
    const std::uint32_t index = item->data(0, Qt::UserRole).toUInt();
    if (index >= HIST_Records().size())
        return std::nullopt;
    return index;
}

void TFLoadDiag::BOKClick() {
    const auto record = SelectedRecord();
    if (!record)
        return;
    const TDRM_DiagRecord shown = HIST_Records()[*record];
    DREC_ShowRecord(shown);
    close();
}

void TFLoadDiag::BCancelClick() {
    close();
}

void TFLoadDiag::BDeleteClick() {
    const auto record = SelectedRecord();
    if (!record)
        return;
    // "Please confirm delete", "Important notice"
    if (!DLG_MessageBoxW(TR_GetText(49), TR_GetText(51), BoxKind::WarningOkCancel))
        return;
    HIST_ReportFailure(HIST_DeleteRecord(*record, true));
    LDIAG_FillList();
}

void TFLoadDiag::RenameRecordClick() {
    const auto record = SelectedRecord();
    if (!record)
        return;
    const std::string name = DSREC_AskRecordName(HIST_Records()[*record].name);
    if (name.empty())
        return;
    HIST_ReportFailure(HIST_RenameRecord(*record, name));
    LDIAG_FillList();
}

// The list was read from the file just now, so its records are what the file holds.
void LDIAG_FillList() {
    HIST_LoadList();
    if (!openWindow)
        return;
    QTreeWidget* list = openWindow->LVRecord;
    list->clear();
    const std::vector<TDRM_DiagRecord>& records = HIST_Records();
    for (std::uint32_t index = 0; index < records.size(); ++index) {
        auto* item = new QTreeWidgetItem(list, {ToQt(records[index].name), ToQt(records[index].date)});
        item->setData(0, Qt::UserRole, index);
    }
    if (records.empty())
        new QTreeWidgetItem(list, {ToQt(TR_GetText(218))}); // "No recording"
}

void LDIAG_ShowModal() {
    if (openWindow)
        return;
    TFLoadDiag window;
    openWindow = &window;
    PLT_Presenter().ShowModal(window);
    openWindow = nullptr;
}
