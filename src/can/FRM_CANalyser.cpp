/*
 * Builds and drives the CAN analyser window, whose three pages hold a list of frames, two kinds of
 * filter and a tree of the message database. Start, stop and the hardware filter go out as posted
 * events, while the software filter and the display mode are set by direct call. Frames travel the
 * other way: CAN_FramesShown leads to ShowFrames, which takes a batch from the store and gives it
 * to CanFrameModel, whose data() then reads each cell back from the store. The functions that
 * report to the window find it through FCANalyser, set by the constructor and cleared by the
 * destructor, and without a window they do nothing or return a fallback. The three pages must be
 * built before ReadSettings and FormShow run, because both use their widgets.
 */
#include "can/FRM_CANalyser.h"

#include "can/can_database.h"
#include "can/can_display.h"
#include "can/can_filters.h"
#include "can/can_task.h"
#include "core/dialogs.h"
#include "core/environment.h"
#include "core/event_queue.h"
#include "core/resource_images.h"
#include "core/settings_file.h"
#include "core/system_utils.h"
#include "core/text_utils.h"
#include "core/timers.h"
#include "core/translation.h"
#include "livedata/FRM_Chart.h"
#include "livedata/chart_task.h"
#include "platform/files.h"
#include "platform/presenter.h"
#include "platform/text_codec.h"
#include "platform/widgets.h"
#include "ui/FRM_Main.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>

// Does not own the window: CAN_ShowAnalyser makes it with MainForm as its Qt parent, and the
// destructor sets this back to null.
TFCANalyser* FCANalyser = nullptr;

namespace {

// Blue stands in the high byte, so 0xCE9A73 is red 73, green 9A, blue CE. In the same order
// ChangedColour, 0x00FFFF, is yellow and not cyan.
constexpr std::uint32_t HeaderColour = 0xCE9A73; // 0x00BBGGRR
constexpr std::uint32_t ChangedColour = 0x00FFFF;
constexpr std::uint32_t PlainColour = 0xFFFFFF;
// Data roles on each node of the message tree: what kind of node it is and, for the next one, the
// index of its record in that kind's database table.
constexpr int NodeKind = Qt::UserRole;
constexpr int NodeRecord = Qt::UserRole + 1;
// Only the ECU, message and signal kinds have a record behind them. RootNode and AddedNode have
// none, so TVCanMessChange shows no details for them and must not read a record index from them.
enum NodeKinds { RootNode = 0, EcuNode = 1, MessageNode = 2, SignalNode = 3, AddedNode = -1 };

// Empty until CAN_SetChartOpener is called, so SBChartDbcClick tests it before the call.
std::function<void()> chartOpener;

// Allows at most ten list updates a second, except where ShowFrames is told to show at once.
constexpr std::uint32_t RepaintMs = 100;
constexpr std::size_t SaveRowsPerPiece = 2000; // about 2 ms of formatting

QString Text(std::int32_t id) {
    return ToQt(TR_GetText(id));
}

QString Tabbed(std::int32_t id) {
    return "   " + Text(id) + "   ";
}

// Paints a changed cell once in bold on yellow, then forgets the change.
class ChangeDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The base class asks the model for the font and background, which depend on the change
        // flag, so the flag may be cleared only after this call. Cleared first, the highlight
        // would never be seen.
        QStyledItemDelegate::paint(painter, option, index);
        // Requests no repaint, so the yellow stays on screen until something else causes the cell
        // to be painted again.
        CAN_ClearCellChange(static_cast<std::size_t>(index.row()), static_cast<std::size_t>(index.column()));
    }
};

// The identifier fields take only what an identifier can hold.
class IdKeyFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true swallows the key and false lets the field handle it as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // Keys without text, such as the arrows and Shift, and these editing keys go straight to
        // the field. Keys that carry a control character as text, such as Backspace, go on to
        // CAN_FilterIdKey.
        if (key->text().isEmpty() || key->key() == Qt::Key_Delete || key->matches(QKeySequence::Undo) ||
            key->matches(QKeySequence::SelectAll))
            return false;
        // The empty-text test above makes at(0) valid.
        const char16_t typed = key->text().at(0).unicode();
        const char16_t kept = CAN_FilterIdKey(typed);
        if (kept == typed)
            return false;
        // A non-zero result that differs from the typed character takes its place, and zero drops
        // the key. The cast needs this filter to be installed on QLineEdit objects only, as
        // BuildFilterPage does.
        if (kept != 0)
            static_cast<QLineEdit*>(watched)->insert(QString(QChar(kept)));
        // Without this the field would also insert the character as typed, beside the replacement.
        return true;
    }
};

QToolButton* NewSpeedButton(const char* name, const QString& hint, const char* glyph) {
    auto* button = PLT_Named<QToolButton>(name);
    button->setToolTip(hint);
    button->setIcon(RES_LoadGlyph(glyph));
    button->setAutoRaise(true);
    button->setFixedSize(26, 26);
    return button;
}

// Drops the checked argument of clicked, so that handlers without parameters can be connected.
// With form as the context object, the connection ends when the window is destroyed. A click
// signal comes from the user's click but not from setChecked, so code that sets a box must call
// the handler itself.
template <class Handler>
void OnClick(QAbstractButton* button, TFCANalyser* form, Handler handler) {
    QObject::connect(button, &QAbstractButton::clicked, form, [form, handler] { (form->*handler)(); });
}

// Returns the entries from top to bottom. The filter is rebuilt from this whole list after each
// change, which makes the list widget the place where the window keeps its identifiers.
StringList ListItems(const QListWidget* list) {
    StringList items;
    for (int i = 0; i < list->count(); ++i)
        items.push_back(list->item(i)->text().toStdString());
    return items;
}

} // namespace

// The frame model.

int CanFrameModel::rowCount(const QModelIndex& parent) const {
    // The table is flat, so a valid parent has no rows. shownRows is the count the view has been
    // told of, not the store's present one: frames that arrived since the last batch stay out
    // until ApplyBatch.
    return parent.isValid() ? 0 : shownRows;
}

int CanFrameModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(CAN_FrameColumns) + 1; // and the last, empty, column
}

QVariant CanFrameModel::data(const QModelIndex& index, int role) const {
    // The row test keeps a request beyond the announced rows from reaching the store.
    if (!index.isValid() || index.row() >= shownRows)
        return {};
    const auto row = static_cast<std::size_t>(index.row());
    const auto column = static_cast<std::size_t>(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return ToQt(CAN_CellText(row, column));
    case Qt::TextAlignmentRole:
        // Columns 0 to 2 are the time, identifier and DLC. From column 3 on come the data bytes,
        // which are centred.
        return column >= 3 ? QVariant(Qt::AlignCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        // In view 0, the display by time, cells keep the view's own background. The other view
        // sets it for each cell: yellow if changed, white if not.
        if (CAN_ShownView() == 0)
            return {};
        return PLT_Color(CAN_CellChanged(row, column) ? ChangedColour : PlainColour);
    case Qt::FontRole:
        if (CAN_CellChanged(row, column)) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    default:
        return {};
    }
}

QVariant CanFrameModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The first caption is a member because it changes with the display type, while the others are
    // fixed.
    if (section == 0)
        return firstCaption;
    // Section 1 takes text 616 and section 10 takes text 625. The last, empty column falls through
    // and gets no caption.
    if (section >= 1 && section <= 10)
        return Text(615 + section); // "ID", "DLC", "D0" to "D7"
    return {};
}

// The one place where shownRows changes. Each change stands between the begin and end calls that
// Qt's views rely on to keep their selection and scroll state in step with the model.
void CanFrameModel::ApplyBatch(const CAN_FrameBatch& batch) {
    const int rows = static_cast<int>(batch.rowCount);
    // A reset replaces the whole list and makes the view drop its selection. It is also the only
    // way the row count can go down, since the branch below handles growth alone.
    if (batch.reset) {
        beginResetModel();
        shownRows = rows;
        endResetModel();
        return;
    }
    // Announces the full width of each changed row, so the view asks again for the text, font and
    // background of all its cells.
    for (const std::size_t row : batch.changedRows)
        Q_EMIT dataChanged(index(static_cast<int>(row), 0), index(static_cast<int>(row), columnCount() - 1));
    if (rows > shownRows) {
        // Qt takes the first and last new row, both inclusive. With 5 rows shown and 8 in the
        // batch, rows 5 to 7 are inserted.
        beginInsertRows({}, shownRows, rows - 1);
        shownRows = rows;
        endInsertRows();
    }
}

void CanFrameModel::SetFirstCaption(const QString& caption) {
    firstCaption = caption;
    // The header keeps painting the old caption until it is told that section 0 has changed.
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, 0);
}

// The window.

TFCANalyser::TFCANalyser(QWidget* owner) : QDialog(owner) {
    // Set before anything is built, because CAN_ShowRunState below reaches the window only through
    // this pointer.
    FCANalyser = this;
    setObjectName("FCANalyser");
    DLG_SetParentBounds(DlgParent::CanAnalyser, CAN_AnalyserFormBounds);

    Panel1 = PLT_Named<QWidget>("Panel1");
    Panel1->setFixedHeight(30);
    Panel1->setAutoFillBackground(true);
    // Gets no caption here: CAN_ShowRunState sets its text and icon at the end of the constructor
    // and at each change of state.
    BCANStart = PLT_Named<QPushButton>("BCANStart");
    BCANStop = PLT_Named<QPushButton>("BCANStop", Text(533)); // "Stop"
    BCANStop->setIcon(RES_LoadGlyph("RC_STOP_ICON"));
    for (QPushButton* button : {BCANStart, BCANStop})
        button->setFixedSize(110, 21);
    CBCanDisplayType = PLT_Named<QComboBox>("CBCanDisplayType");
    CBCanDisplayType->addItems({Text(641), Text(642)}); // "Display by time", "Display by ID"
    SBSaveWithTime = NewSpeedButton("SBSaveWithTime", Text(638), "RC_SAVE_ICON");
    SBClear = NewSpeedButton("SBClear", Text(640), "RC_TRASH_ICON");
    SBSaveCustom = NewSpeedButton("SBSaveCustom", Text(639), "RC_SAVE_DETAIL_ICON");
    SBSaveCustom->setText("T");
    SBSaveCustom->hide();
    SBHelp = NewSpeedButton("SBHelp", {}, "RC_HELP_ICON");
    auto* top = new QHBoxLayout(Panel1);
    top->setContentsMargins(4, 4, 4, 4);
    top->addWidget(BCANStart);
    top->addWidget(BCANStop);
    top->addWidget(CBCanDisplayType);
    top->addWidget(SBSaveWithTime);
    top->addWidget(SBSaveCustom);
    top->addWidget(SBClear);
    top->addStretch();
    top->addWidget(SBHelp);
    OnClick(BCANStart, this, &TFCANalyser::BCANStartClick);
    OnClick(BCANStop, this, &TFCANalyser::BCANStopClick);
    OnClick(SBSaveWithTime, this, &TFCANalyser::SaveWithTimeClick);
    OnClick(SBSaveCustom, this, &TFCANalyser::SaveNoTimeClick);
    OnClick(SBClear, this, &TFCANalyser::Clear1Click);
    OnClick(SBHelp, this, &TFCANalyser::SBHelpClick);
    // The activated signal follows a choice by the user and not setCurrentIndex, which is why
    // FormShow calls the handler itself.
    connect(CBCanDisplayType, &QComboBox::activated, this, &TFCANalyser::CBCanDisplayTypeChange);

    PCCanAnalyser = PLT_Named<QTabWidget>("PCCanAnalyser");
    TSCAN_Measure = PLT_Named<QWidget>("TSCAN_Measure");
    TSCAN_Filter = PLT_Named<QWidget>("TSCAN_Filter");
    TSCAN_Messagerie = PLT_Named<QWidget>("TSCAN_Messagerie");
    PCCanAnalyser->addTab(TSCAN_Measure, Tabbed(611));
    PCCanAnalyser->addTab(TSCAN_Filter, Tabbed(612));
    PCCanAnalyser->addTab(TSCAN_Messagerie, Tabbed(613));
    BuildMeasurePage();
    BuildFilterPage();
    // Ends by calling SBNewDbcClick, so constructing the window also empties the CAN database.
    BuildMessagingPage();

    SBCanAnalyser = PLT_Named<QStatusBar>("SBCanAnalyser");
    SBCanAnalyser->setSizeGripEnabled(false);
    // One width for each status panel, so this array needs at least as many entries as
    // StatusPanels. CAN_ShowBusText, CAN_ShowCounter and CAN_ShowFilterText write to panels 0, 1
    // and 2.
    const int widths[] = {80, 150, 150, 50};
    for (std::size_t i = 0; i < StatusPanels.size(); ++i) {
        StatusPanels[i] = PLT_Named<QLabel>(("SBCanAnalyserPanel" + std::to_string(i)).c_str());
        StatusPanels[i]->setFixedWidth(widths[i]);
        SBCanAnalyser->addWidget(StatusPanels[i]);
    }

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(Panel1);
    page->addWidget(PCCanAnalyser, 1);
    page->addWidget(SBCanAnalyser);

    setWindowTitle(ToQt(TR_GetStored(8) + " - " + TR_GetText(610)));
    // Needs both run buttons to exist. It puts the window in the stopped state until FormShow asks
    // the task for the real one.
    CAN_ShowRunState(0);
    ReadSettings();
}

TFCANalyser::~TFCANalyser() {
    // Withdraws the bounds callback registered in the constructor.
    DLG_SetParentBounds(DlgParent::CanAnalyser, nullptr);
    // The test leaves the pointer alone if a later window has already put itself there.
    if (FCANalyser == this)
        FCANalyser = nullptr;
}

void TFCANalyser::BuildMeasurePage() {
    // A table view, not a tree: it keeps nothing per row, so appending to a list of 100,000 frames costs no more than
    // appending to an empty one.
    LVCANFrame = PLT_Named<QTableView>("LVCANFrame");
    frames = new CanFrameModel;
    // setModel does not take ownership, so the model gets the window as its parent to be deleted
    // with it.
    frames->setParent(this);
    LVCANFrame->setModel(frames);
    LVCANFrame->verticalHeader()->hide();
    // All rows get one height, the font's height plus 2 pixels. The view can then place any row by
    // arithmetic instead of measuring contents, which matters for long lists.
    LVCANFrame->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    LVCANFrame->verticalHeader()->setDefaultSectionSize(LVCANFrame->fontMetrics().height() + 2);
    LVCANFrame->setShowGrid(false);
    LVCANFrame->setWordWrap(false);
    LVCANFrame->setSelectionBehavior(QAbstractItemView::SelectRows);
    LVCANFrame->setSelectionMode(QAbstractItemView::SingleSelection);
    LVCANFrame->setItemDelegate(new ChangeDelegate(LVCANFrame));
    QHeaderView* header = LVCANFrame->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignCenter);
    // The empty last column takes up the spare width, so the byte columns keep theirs when the
    // window grows.
    header->setStretchLastSection(true);
    header->setStyleSheet(QString("QHeaderView::section { background-color: %1; border: none; border-right: 1px solid "
                                  "palette(button); padding: 1px; }")
                              .arg(PLT_Color(HeaderColour).name()));
    // The first column gets 80, the identifier 55, the DLC 45 and the eight bytes 30 each, 420
    // pixels together. That fits the default window width of 600.
    const int widths[] = {80, 55, 45};
    for (int column = 0; column < 11; ++column)
        LVCANFrame->setColumnWidth(column, column < 3 ? widths[column] : 30);

    PMCANalyser = PLT_Named<QMenu>("PMCANalyser", this);
    const auto add = [&](const char* name, std::int32_t caption, void (TFCANalyser::*click)()) {
        QAction* item = PMCANalyser->addAction(Text(caption));
        item->setObjectName(name);
        connect(item, &QAction::triggered, this, click);
    };
    add("SaveWithTime", 638, &TFCANalyser::SaveWithTimeClick);
    add("SaveNoTime", 639, &TFCANalyser::SaveNoTimeClick);
    PMCANalyser->addSeparator()->setObjectName("N1");
    add("Copy1", 44, &TFCANalyser::Copy1Click);
    add("Clear1", 640, &TFCANalyser::Clear1Click);
    // The signal arrives only once FormShow has set the custom menu policy. Its position is
    // relative to the viewport, so mapping it from the table itself would shift the menu by the
    // height of the header.
    connect(LVCANFrame, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PMCANalyser->popup(LVCANFrame->viewport()->mapToGlobal(at)); });

    auto* layout = new QVBoxLayout(TSCAN_Measure);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(LVCANFrame);
}

void TFCANalyser::BuildFilterPage() {
    // A single filter object serves all four identifier fields and belongs to the window.
    auto* keys = new IdKeyFilter(this);
    const auto edit = [&](const char* name) {
        auto* field = PLT_Named<QLineEdit>(name);
        // Eight hexadecimal digits are enough for the largest 29-bit extended identifier,
        // 1FFFFFFF.
        field->setMaxLength(8);
        field->installEventFilter(keys);
        return field;
    };
    GBCanSoftFilter = PLT_Named<QGroupBox>("GBCanSoftFilter", Text(643));
    CBSWFilterOn = PLT_Named<QCheckBox>("CBSWFilterOn", Text(645));
    LID = PLT_Named<QLabel>("LID", Text(646));
    EID = edit("EID");
    LList = PLT_Named<QLabel>("LList", Text(647));
    BAddFilterList = PLT_Named<QPushButton>("BAddFilterList", ">");
    BRemoveFilterList = PLT_Named<QPushButton>("BRemoveFilterList", "<");
    LBFilterList = PLT_Named<QListWidget>("LBFilterList");
    RBInclusive = PLT_Named<QRadioButton>("RBInclusive", Text(648));
    RBExclusive = PLT_Named<QRadioButton>("RBExclusive", Text(649));
    // Only sets the starting choice: CBSWFilterOnClick passes it to the filter when the window is
    // shown. The two buttons exclude each other because they share the group box as their parent.
    RBInclusive->setChecked(true);
    auto* soft = new QGridLayout(GBCanSoftFilter);
    soft->addWidget(CBSWFilterOn, 0, 0, 1, 3);
    soft->addWidget(LID, 1, 0);
    soft->addWidget(LList, 1, 2);
    soft->addWidget(EID, 2, 0, Qt::AlignTop);
    auto* arrows = new QVBoxLayout;
    arrows->addWidget(BAddFilterList);
    arrows->addWidget(BRemoveFilterList);
    arrows->addStretch();
    soft->addLayout(arrows, 2, 1);
    soft->addWidget(LBFilterList, 2, 2);
    soft->addWidget(RBInclusive, 3, 0, 1, 3);
    soft->addWidget(RBExclusive, 4, 0, 1, 3);
    OnClick(CBSWFilterOn, this, &TFCANalyser::CBSWFilterOnClick);
    OnClick(RBInclusive, this, &TFCANalyser::ChangeFilterKind);
    OnClick(RBExclusive, this, &TFCANalyser::ChangeFilterKind);
    OnClick(BAddFilterList, this, &TFCANalyser::BAddFilterListClick);
    OnClick(BRemoveFilterList, this, &TFCANalyser::BRemoveFilterListClick);

    GBCanHardFilter = PLT_Named<QGroupBox>("GBCanHardFilter", Text(644));
    CBHWFilterOn = PLT_Named<QCheckBox>("CBHWFilterOn", Text(645));
    LHWFilterReg = PLT_Named<QLabel>("LHWFilterReg", Text(659));
    EHWFilterReg = edit("EHWFilterReg");
    LHWMaskReg = PLT_Named<QLabel>("LHWMaskReg", Text(660));
    EHWMaskReg = edit("EHWMaskReg");
    BHWFilterUpdate = PLT_Named<QPushButton>("BHWFilterUpdate", Text(657));
    MHWFilterUpdated = PLT_Named<QPlainTextEdit>("MHWFilterUpdated");
    // For output alone: CAN_ClearHwFilterMemo, CAN_ShowHwFilterValue and CAN_ShowHwMaskValue fill
    // it.
    MHWFilterUpdated->setReadOnly(true);
    LID2 = PLT_Named<QLabel>("LID2", Text(646));
    EIDTest = edit("EIDTest");
    BHWFilterTest = PLT_Named<QPushButton>("BHWFilterTest", Text(661));
    auto* hard = new QGridLayout(GBCanHardFilter);
    hard->addWidget(CBHWFilterOn, 0, 0, 1, 2);
    hard->addWidget(LHWFilterReg, 1, 0);
    hard->addWidget(EHWFilterReg, 1, 1);
    hard->addWidget(LHWMaskReg, 2, 0);
    hard->addWidget(EHWMaskReg, 2, 1);
    hard->addWidget(BHWFilterUpdate, 3, 1);
    hard->addWidget(MHWFilterUpdated, 4, 0, 1, 2);
    hard->addWidget(LID2, 5, 0);
    hard->addWidget(EIDTest, 5, 1);
    hard->addWidget(BHWFilterTest, 6, 1);
    OnClick(CBHWFilterOn, this, &TFCANalyser::CBHWFilterOnClick);
    OnClick(BHWFilterUpdate, this, &TFCANalyser::BHWFilterUpdateClick);
    OnClick(BHWFilterTest, this, &TFCANalyser::BHWFilterTestClick);

    auto* layout = new QHBoxLayout(TSCAN_Filter);
    layout->addWidget(GBCanSoftFilter);
    layout->addWidget(GBCanHardFilter);
}

void TFCANalyser::BuildMessagingPage() {
    Panel2 = PLT_Named<QWidget>("Panel2");
    Panel2->setFixedHeight(30);
    SBNewDbc = NewSpeedButton("SBNewDbc", Text(665), "RC_NEW_ICON");
    SBOpenDbc = NewSpeedButton("SBOpenDbc", Text(666), "RC_OPEN_ICON");
    SBSaveDbc = NewSpeedButton("SBSaveDbc", Text(667), "RC_SAVE_ICON");
    SBDbcStats = NewSpeedButton("SBDbcStats", {}, "RC_READ_ICON");
    SBCollapseDbc = NewSpeedButton("SBCollapseDbc", Text(668), "RC_COLLAPSE_ALL_ICON");
    SBExpandDbc = NewSpeedButton("SBExpandDbc", Text(669), "RC_EXPAND_ALL_ICON");
    SBChartDbc = NewSpeedButton("SBChartDbc", Text(670), "RC_GRAPH_ICON");
    // Glyphs the program does not draw yet get a letter, so that no button is blank.
    SBNewDbc->setText("N");
    SBCollapseDbc->setText("-");
    SBExpandDbc->setText("+");
    auto* buttons = new QHBoxLayout(Panel2);
    buttons->setContentsMargins(4, 2, 4, 2);
    for (QToolButton* button : {SBNewDbc, SBOpenDbc, SBSaveDbc, SBDbcStats, SBCollapseDbc, SBExpandDbc, SBChartDbc})
        buttons->addWidget(button);
    buttons->addStretch();
    OnClick(SBNewDbc, this, &TFCANalyser::SBNewDbcClick);
    OnClick(SBOpenDbc, this, &TFCANalyser::SBOpenDbcClick);
    OnClick(SBSaveDbc, this, &TFCANalyser::SBSaveDbcClick);
    OnClick(SBDbcStats, this, &TFCANalyser::SBDbcStatsClick);
    OnClick(SBCollapseDbc, this, &TFCANalyser::SBCollapseDbcClick);
    OnClick(SBExpandDbc, this, &TFCANalyser::SBExpandDbcClick);
    OnClick(SBChartDbc, this, &TFCANalyser::SBChartDbcClick);

    TVCanMess = PLT_Named<QTreeWidget>("TVCanMess");
    TVCanMess->setHeaderHidden(true);
    TVCanMess->setIndentation(19);
    TVCanMess->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TVCanMess, &QTreeWidget::currentItemChanged, this, &TFCANalyser::TVCanMessChange);
    LVCanMess = PLT_Named<QTreeWidget>("LVCanMess");
    LVCanMess->setRootIsDecorated(false);
    LVCanMess->setHeaderLabels({Text(671), Text(672)}); // "Field", "Value"
    Splitter1 = PLT_Named<QSplitter>("Splitter1");
    Splitter1->addWidget(TVCanMess);
    Splitter1->addWidget(LVCanMess);
    // Extra width goes to the detail list, so the tree keeps its width when the window is resized.
    Splitter1->setStretchFactor(1, 1);

    PMCanMess = PLT_Named<QMenu>("PMCanMess", this);
    const auto add = [&](const char* name, const char* caption) {
        QAction* item = PMCanMess->addAction(caption);
        item->setObjectName(name);
        return item;
    };
    connect(add("AddMessage1", "Add Message..."), &QAction::triggered, this, &TFCANalyser::AddMessage1Click);
    add("EditMessage1", "Edit Message...");
    add("RemoveMessage1", "Remove Message");
    PMCanMess->addSeparator()->setObjectName("N2");
    add("AddSignal1", "Add Signal...");
    add("EditSignal1", "Edit Signal...");
    add("RemoveSignal1", "Remove Signal");
    connect(TVCanMess, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PMCanMess->popup(TVCanMess->viewport()->mapToGlobal(at)); });

    auto* layout = new QVBoxLayout(TSCAN_Messagerie);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel2);
    layout->addWidget(Splitter1, 1);
    // Gives the page its root node and an empty database. It comes last because it uses both the
    // tree and the detail list.
    SBNewDbcClick();
}

void TFCANalyser::ReadSettings() {
    const IniFile ini = PrefsIniFile();
    // Without a screen, a size of 1024 by 768 is assumed, so the centring below still has numbers
    // to work with.
    const QRect screen =
        QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect(0, 0, 1024, 768);
    // PH holds the top and PV the left, and CAN_SaveAnalyserSettings writes them the same way
    // round. Without saved values the window is centred: on a screen of 1920 by 1080 the top is
    // (1080 - 450) / 2 = 315 and the left (1920 - 600) / 2 = 660.
    const int top = ini.ReadInteger("CAN", "PH", (screen.height() - 450) / 2);
    const int left = ini.ReadInteger("CAN", "PV", (screen.width() - 600) / 2);
    const int height = ini.ReadInteger("CAN", "FH", 450);
    const int width = ini.ReadInteger("CAN", "FW", 600);
    move(left, top);
    resize(width, height);
    // Comes after move and resize, so that a maximised window has normal bounds to return to.
    if (ini.ReadBool("CAN", "FM", false))
        setWindowState(windowState() | Qt::WindowMaximized);
    const int tree = ini.ReadInteger("CAN", "TREE", 200);
    // The detail list gets what the tree leaves, but at least 100. A width of 600 with a tree of
    // 200 gives 400, and a width of 250 would leave 50 and so gives 100.
    Splitter1->setSizes({tree, std::max(width - tree, 100)});
    // Any stored value other than 1 counts as 0, so displayType is a valid index for the combo
    // box.
    displayType = ini.ReadInteger("CAN", "DISPLAY", 0) == 1 ? 1 : 0;
    lastPath = ini.ReadString("CAN", "LastPath", CANDB_ExampleFolder());
}

void TFCANalyser::CAN_SaveAnalyserSettings() {
    // In any of these three states the window's present bounds are not the ones to restore. Only
    // FM is then written, and the bounds saved earlier stay in the file.
    const bool normal = !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
    // pos() includes the window frame and size() does not, which matches the move and resize calls
    // in ReadSettings. Taking both from geometry() would shift the window at each start.
    const QRect bounds = normal ? QRect(pos(), size()) : QRect();
    const int tree = TVCanMess->width();
    PREFS_Update([&](IniFile& ini) {
        if (normal) {
            ini.WriteInteger("CAN", "PH", bounds.top());
            ini.WriteInteger("CAN", "PV", bounds.left());
            ini.WriteInteger("CAN", "FH", bounds.height());
            ini.WriteInteger("CAN", "FW", bounds.width());
            ini.WriteBool("CAN", "FM", false);
        } else {
            ini.WriteBool("CAN", "FM", true);
        }
        ini.WriteInteger("CAN", "TREE", tree);
        ini.WriteInteger("CAN", "DISPLAY", displayType);
        ini.WriteString("CAN", "LastPath", lastPath);
    });
}

// The window system also reports a window that comes back from being minimised: the frames listed meanwhile stay,
// and only the program's own showing starts the window afresh.
void TFCANalyser::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        ShowFrames(true);
    else
        FormShow();
}

void TFCANalyser::FormShow() {
    // Each showing by the program starts on the frame list, whichever page was open before.
    PCCanAnalyser->setCurrentWidget(TSCAN_Measure);
    CBCanDisplayType->setCurrentIndex(displayType);
    // Called by hand because setCurrentIndex does not emit activated. It also clears the frames,
    // so the window opens with an empty list.
    CBCanDisplayTypeChange();
    // This call and the next pass the state of both filter boxes to the filter code, so that it
    // agrees with what the window shows. With the hardware box unticked, each showing posts
    // EV_CanResetHwFilter.
    CBSWFilterOnClick();
    CBHWFilterOnClick();
    // Shown again while monitoring, the window tells the task's real state: monitoring goes on beneath it.
    if (CAN_IsIdle())
        CAN_SetRunState(0);
    else
        CAN_ShowRunState(static_cast<std::uint8_t>(CAN_RunState()));
    LVCANFrame->setContextMenuPolicy(Qt::CustomContextMenu);
    CANDB_FitDetailColumns();
    PLT_KeepOnMainScreen(*this);
}

void TFCANalyser::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // ShowFrames takes nothing while the window is minimised, so the frames gathered meanwhile are
    // shown as soon as it returns.
    if (event->type() == QEvent::WindowStateChange && !isMinimized())
        ShowFrames(true);
}

void TFCANalyser::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
}

void TFCANalyser::done(int result) {
    // Saved before the base class hides the window, while its state and bounds are still those the
    // user left. Closing the dialog by accept, reject or its close button all leads here.
    CAN_SaveAnalyserSettings();
    QDialog::done(result);
}

// Measurement.

void TFCANalyser::BCANStartClick() {
    // The same event is posted whether the button reads Start, Pause or Resume. It doesn't say
    // which was meant, so its receiver has to go by the run state.
    EVQ_Post(EV_CanStart);
}

void TFCANalyser::BCANStopClick() {
    EVQ_Post(EV_CanStop);
}

void TFCANalyser::CBCanDisplayTypeChange() {
    displayType = CBCanDisplayType->currentIndex() == 0 ? 0 : 1;
    // The mode counts the other way round from displayType: display by time is type 0 and mode 1,
    // display by ID is type 1 and mode 0. CAN_SetShownView below takes displayType unchanged.
    CAN_SetDisplayMode(displayType == 0 ? 1 : 0);
    // Switching the display drops the frames listed so far. The first column changes its meaning
    // too, from a time in seconds to an interval in milliseconds.
    CAN_ClearFrames();
    CAN_SetShownView(displayType);
    frames->SetFirstCaption(Text(displayType == 0 ? 614 : 615)); // "  t (s)", "  Dt (ms)"
    ShowFrames(true);
}

// Painting the list costs far more than taking the frames: at thousands of frames a second the views take what the
// store gathered at most every RepaintMs, and nothing while nobody can see them.
void TFCANalyser::ShowFrames(bool now) {
    if (!isVisible() || isMinimized() || !CAN_FramesWaiting())
        return;
    const std::uint32_t nowMs = TMR_NowMs();
    // shownOnce lets the first batch through, when lastShownMs holds no time yet. After an update
    // at 1000 ms, a call at 1060 leaves the frames in the store and a call at 1100 takes them.
    if (!now && shownOnce && nowMs - lastShownMs < RepaintMs)
        return;
    const CAN_FrameBatch batch = CAN_TakeFrameBatch();
    // A batch that has been taken must reach the model at once, because the model learns its row
    // count from batches alone.
    frames->ApplyBatch(batch);
    lastShownMs = nowMs;
    shownOnce = true;
    // The newest rows stay in view.
    if (CAN_ShownView() == 0 && batch.rowCount > batch.firstNewRow)
        LVCANFrame->scrollToBottom();
}

void TFCANalyser::SaveWithTimeClick() {
    CAN_SaveFrameList({.time = 1, .identifier = 1, .dlc = 1, .data = 1, .separator = ' '});
}

void TFCANalyser::SaveNoTimeClick() {
    CAN_SaveFrameList({.time = 0, .identifier = 1, .dlc = 1, .data = 1, .separator = ' '});
}

void TFCANalyser::CAN_SaveFrameList(const CAN_SaveOptions& options) {
    std::string name;
    if (!DLG_SaveFile(SYS_GetDataFolder(), name, TR_GetText(63))) // "Text file (*,txt)|*.TXT"
        return;
    name = UTL_EnsureExtension(name, ".txt");
    // Written beside the old file and put in its place once whole: a crash, a full disk or a list cleared during the
    // save leaves the old file as it was, never a part of the new one.
    PLT_SaveFile file(name);
    if (!file.Open()) {
        DLG_ShowWriteError(name);
        return;
    }
    // Written in pieces, with the event loop run between them, so the monitor goes on whatever the list's length. The
    // file holds the rows there were when the save began; a list emptied meanwhile ends it.
    const std::string separator(1, options.separator);
    // Fixes the end of the loop, so frames that arrive while the event loop runs are not added to
    // the file.
    const std::size_t rows = CAN_RowCount();
    const std::uint64_t generation = CAN_FramesGeneration();
    std::string text;
    for (std::size_t row = 0; row < rows; ++row) {
        if (options.time)
            text += CAN_CellText(row, 0) + separator;
        // Maps j to column j + 1: 0 is the identifier, 1 the DLC and 2 to 9 the bytes D0 to D7.
        // With data set, as both callers have it, a separator follows each of the ten, so one also
        // stands before the line break.
        for (std::size_t j = 0; j < 10; ++j) {
            text += CAN_CellText(row, j + 1);
            if ((j == 0 && options.identifier) || (j == 1 && options.dlc) || options.data)
                text += separator;
        }
        text += "\r\n";
        // The second condition leaves the last piece to the write after the loop. A list of 5,000
        // rows is written after rows 2,000 and 4,000 and then the last 1,000; a list of 4,000
        // pauses only once, after row 2,000.
        if ((row + 1) % SaveRowsPerPiece == 0 && row + 1 < rows) {
            if (!file.Write(text)) {
                DLG_ShowWriteError(name);
                return;
            }
            text.clear();
            // Timers and the link go on, but mouse and keyboard input waits, so the user cannot
            // start a second save or clear the list from inside this one.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            if (CAN_FramesGeneration() != generation)
                return; // the rows are gone: the old file stays, and the part written is thrown away
        }
    }
    // Commit runs only if the last write succeeded. On either failure the old file keeps its
    // place.
    if (!file.Write(text) || !file.Commit())
        DLG_ShowWriteError(name);
}

void TFCANalyser::Copy1Click() {
    // The view allows a single selected row, so the first entry is the only one. With nothing
    // selected the clipboard keeps its contents.
    const QModelIndexList selected = LVCANFrame->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    const auto row = static_cast<std::size_t>(selected.front().row());
    std::string text = CAN_CellText(row, 0) + " ";
    // Stops before the empty last column of the model. A space follows each cell, the last one
    // included.
    for (std::size_t column = 1; column < CAN_FrameColumns; ++column)
        text += CAN_CellText(row, column) + " ";
    SYS_CopyToClipboard(text);
}

void TFCANalyser::Clear1Click() {
    CAN_ClearFrames();
    // Empties the view at once instead of with the next frames.
    ShowFrames(true);
}

void TFCANalyser::SBHelpClick() {
    if (MainForm)
        MainForm->Help1Click();
}

// Filters.

void TFCANalyser::CBSWFilterOnClick() {
    // Runs on a click and from FormShow, so it passes on the complete state each time: the switch,
    // the identifiers and the kind of list.
    const bool on = CBSWFilterOn->isChecked();
    CAN_SetSwFilterOn(on ? 1 : 0);
    CAN_RebuildSwFilter(ListItems(LBFilterList));
    // One status text covers both filters, and it takes text 14 when either box is ticked.
    // CBHWFilterOnClick works it out the same way, so the order of the two calls in FormShow does
    // not matter.
    CAN_ShowFilterText(TR_GetText(656) + " " +
                       TR_GetText(CBSWFilterOn->isChecked() || CBHWFilterOn->isChecked() ? 14 : 16));
    CAN_SetSwFilterPassList(RBInclusive->isChecked() ? 1 : 0);
    // The box itself is not among these widgets, since it must stay usable to switch the filter on
    // again.
    for (QWidget* widget : std::initializer_list<QWidget*>{EID, LID, LList, RBInclusive, BAddFilterList,
                                                           BRemoveFilterList, RBExclusive, LBFilterList})
        widget->setEnabled(on);
}

void TFCANalyser::ChangeFilterKind() {
    CAN_SetSwFilterPassList(RBInclusive->isChecked() ? 1 : 0);
}

void TFCANalyser::BAddFilterListClick() {
    const std::string text = EID->text().toStdString();
    // The count passed is the one before the new entry. A refused identifier leaves both the list
    // and the filter as they were.
    if (!CAN_AddSwFilterId(text, static_cast<std::size_t>(LBFilterList->count())))
        return;
    LBFilterList->addItem(ToQt(text));
    // Follows addItem, because the rebuild reads the identifiers from the list widget.
    CAN_RebuildSwFilter(ListItems(LBFilterList));
}

void TFCANalyser::BRemoveFilterListClick() {
    const int row = LBFilterList->currentRow();
    // Qt can have a current row that is not selected, so both are tested. This keeps the button
    // from removing an entry the user sees no mark on.
    if (row < 0 || !LBFilterList->item(row)->isSelected())
        return;
    // takeItem hands ownership to the caller, so the item has to be deleted here.
    delete LBFilterList->takeItem(row);
    CAN_RebuildSwFilter(ListItems(LBFilterList));
}

void TFCANalyser::CBHWFilterOnClick() {
    // Unticking posts a reset. Ticking posts a set only if both register fields hold text;
    // otherwise nothing is sent until the update button is pressed. The event carries no values,
    // and CAN_HwFilterText and CAN_HwMaskText give the fields as they stand when they are called.
    const bool on = CBHWFilterOn->isChecked();
    if (!on)
        EVQ_Post(EV_CanResetHwFilter);
    else if (!EHWFilterReg->text().isEmpty() && !EHWMaskReg->text().isEmpty())
        EVQ_Post(EV_CanSetHwFilter);
    CAN_ShowFilterText(TR_GetText(656) + " " + TR_GetText(CBSWFilterOn->isChecked() || on ? 14 : 16));
    for (QWidget* widget :
         std::initializer_list<QWidget*>{LHWFilterReg, EHWFilterReg, LHWMaskReg, EHWMaskReg, BHWFilterUpdate,
                                         MHWFilterUpdated, LID2, EIDTest, BHWFilterTest})
        widget->setEnabled(on);
}

void TFCANalyser::BHWFilterUpdateClick() {
    // The registers are sent only while the task is idle. At any other time the user gets a
    // warning and nothing is posted.
    if (CAN_IsIdle())
        EVQ_Post(EV_CanSetHwFilter);
    else
        DLG_DisplayMsg(TR_GetText(177), TR_GetText(167), DlgStyle::Warning, DlgParent::Main); // "Interface not ready"
}

void TFCANalyser::BHWFilterTestClick() {
    CAN_TestHwFilter(EIDTest->text().toStdString());
}

// Messaging.

void TFCANalyser::SBNewDbcClick() {
    TVCanMess->clear();
    // clear() has deleted every node, so a pointer kept here would lead AddMessage1Click to a
    // destroyed item.
    selectedNode = nullptr;
    // Becomes top-level item 0, the place where CANDB_BuildTree and AddMessage1Click look for the
    // root.
    auto* root = new QTreeWidgetItem(TVCanMess, {Text(673)}); // "CAN Bus database"
    root->setData(0, NodeKind, RootNode);
    CANDB_Clear();
    LVCanMess->clear();
}

void TFCANalyser::SBOpenDbcClick() {
    std::string name;
    if (!DLG_OpenFile(lastPath, name, TR_GetText(67))) // "CAN Database (*.dbc)|*.DBC"
        return;
    // No frame is decoded while the tables change.
    CAN_SetPause(1);
    // The old tree and tables go before the load, so nothing of the previous database is mixed
    // with the new one.
    SBNewDbcClick();
    CANDB_LoadFile(name);
    CANDB_BuildTree();
    // Returns to the state the run calls for instead of simply lifting the pause, so monitoring
    // that the user had paused stays paused.
    CAN_SetPause(CAN_RunState() == CanRunState::Paused ? 1 : 0);
}

void TFCANalyser::SBSaveDbcClick() {}

void TFCANalyser::SBDbcStatsClick() {
    DLG_ShowMessage(TR_GetText(675) + ": " + std::to_string(CANDB_ValidCount(0)) + "\r\n" + TR_GetText(676) + ": " +
                    std::to_string(CANDB_ValidCount(1)) + "\r\n" + TR_GetText(677) + ": " +
                    std::to_string(CANDB_ValidCount(2)));
}

void TFCANalyser::SBCollapseDbcClick() {
    QTreeWidgetItem* item = TVCanMess->currentItem();
    if (!item)
        return;
    // A std::function, because the lambda has to call itself by name. Children are folded before
    // their parent, so a node opened again later shows its children closed.
    const std::function<void(QTreeWidgetItem*)> collapse = [&](QTreeWidgetItem* node) {
        for (int i = 0; i < node->childCount(); ++i)
            collapse(node->child(i));
        node->setExpanded(false);
    };
    collapse(item);
}

void TFCANalyser::SBExpandDbcClick() {
    if (QTreeWidgetItem* item = TVCanMess->currentItem())
        TVCanMess->expandRecursively(TVCanMess->indexFromItem(item));
}

void TFCANalyser::SBChartDbcClick() {
    // Empties the chart's signal slots before the chart opens. The event is posted ahead of the
    // opener, which shows the chart as a modal window and may not return until that is closed.
    CANDB_SetChartSignals({});
    EVQ_Post(EV_ChartSignalMode);
    if (chartOpener)
        chartOpener();
}

void TFCANalyser::AddMessage1Click() {
    // Without a selected node the new one goes under the root.
    QTreeWidgetItem* parent = selectedNode ? selectedNode : TVCanMess->topLevelItem(0);
    if (!parent)
        return;
    auto* node = new QTreeWidgetItem(parent, {"Message"});
    node->setData(0, NodeKind, AddedNode);
}

void TFCANalyser::CANDB_BuildTree() {
    QTreeWidgetItem* root = TVCanMess->topLevelItem(0);
    if (!root)
        return;
    // Numbers the nodes in the order they are made, from 1, with the root left out. An ECU with
    // one message of two signals gets 1, the message 2 and the signals 3 and 4, and the next ECU
    // 5. The database records keep these numbers, so nodes must be made in this nested order.
    std::uint32_t c = 0;
    const auto node = [&](QTreeWidgetItem* parent, const std::string& text, int kind, std::size_t record) {
        auto* item = new QTreeWidgetItem(parent, {ToQt(text)});
        item->setData(0, NodeKind, kind);
        item->setData(0, NodeRecord, static_cast<qulonglong>(record));
        ++c;
        return item;
    };
    for (std::size_t e = 0; e < CANDB_EcuCount; ++e) {
        // The ECU table may have gaps, which are skipped. The message and signal loops below stop
        // at the first record that is not valid, so those two tables must be filled without gaps.
        if (CANDB_Ecu(e).valid != 1)
            continue;
        QTreeWidgetItem* ecu = node(root, CANDB_Ecu(e).name, EcuNode, e);
        CANDB_SetEcuNode(e, c);
        for (std::size_t m = 0; m < CANDB_MessageCount && CANDB_Message(m).valid == 1; ++m) {
            // A message appears only under the ECU its index names, and one that names an ECU
            // without a valid record gets no node at all.
            if (CANDB_Message(m).ecuIndex != e)
                continue;
            QTreeWidgetItem* message = node(ecu, CANDB_MessageText(m), MessageNode, m);
            // Must follow the creation of the node directly, while c is still this message's
            // number. The signals below raise it further.
            CANDB_SetMessageNode(m, c);
            for (std::size_t s = 0; s < CANDB_SignalCount && CANDB_Signal(s).valid == 1; ++s) {
                if (CANDB_Signal(s).messageIndex != m)
                    continue;
                node(message, CANDB_Signal(s).name, SignalNode, s);
                CANDB_SetSignalNode(s, c);
            }
        }
    }
    root->setExpanded(true);
}

void TFCANalyser::TVCanMessChange() {
    QTreeWidgetItem* item = TVCanMess->currentItem();
    // Stored before the null test, so that losing the current item also clears selectedNode.
    selectedNode = item;
    if (!item) {
        LVCanMess->clear();
        return;
    }
    const int kind = item->data(0, NodeKind).toInt();
    // Meaningful for the three kinds with a record. The root has no such data and reads as 0,
    // which must not be taken for record 0.
    const std::size_t record = item->data(0, NodeRecord).toULongLong();
    // Each number is shown with the count of decimals kept beside it in its record, so factor,
    // offset and limits can differ in precision.
    const auto real = [](float value, std::uint8_t decimals) { return UTL_FloatToStr(value, decimals); };
    if (kind == EcuNode) {
        ShowDetails({{TR_GetText(681), CANDB_Ecu(record).name}});
    } else if (kind == MessageNode) {
        // The identifier field carries the CANDB_Extended flag together with the number, and
        // testing that bit chooses the text for the identifier's type.
        const CANDB_MessageRecord& m = CANDB_Message(record);
        ShowDetails({{TR_GetText(682), m.name},
                     {TR_GetText(684), "0x" + CANDB_IdText(m.identifier)},
                     {TR_GetText(685), TR_GetText(m.identifier & CANDB_Extended ? 3 : 4)},
                     {TR_GetText(688), std::to_string(m.length)},
                     {TR_GetText(689), std::to_string(m.period)},
                     {TR_GetText(681), m.ecu}});
    } else if (kind == SignalNode) {
        const CANDB_SignalRecord& s = CANDB_Signal(record);
        ShowDetails({{TR_GetText(683), s.name},
                     {TR_GetText(686), std::to_string(s.start)},
                     {TR_GetText(687), std::to_string(s.length)},
                     {TR_GetText(690), real(s.factor, s.factorDecimals)},
                     {TR_GetText(691), real(s.offset, s.offsetDecimals)},
                     {TR_GetText(41), real(s.minimum, s.minimumDecimals)},
                     {TR_GetText(42), real(s.maximum, s.maximumDecimals)},
                     {TR_GetText(116), s.unit},
                     {TR_GetText(692), s.destination}});
    } else {
        LVCanMess->clear();
    }
}

void TFCANalyser::ShowDetails(const std::vector<std::pair<std::string, std::string>>& rows) {
    LVCanMess->clear();
    // Giving the item its parent adds it to the list, which then owns it; clear() deletes it on
    // the next call.
    for (const auto& [field, value] : rows)
        new QTreeWidgetItem(LVCanMess, {ToQt(field), ToQt(value)});
}

void TFCANalyser::CANDB_FitDetailColumns() {
    // Each of the two columns gets two fifths of the list's width, so a list 500 pixels wide gets
    // columns of 200.
    const int width = static_cast<int>(0.4 * LVCanMess->width());
    LVCanMess->setColumnWidth(0, width);
    LVCanMess->setColumnWidth(1, width);
}

// What the tasks show.

FormBounds CAN_AnalyserFormBounds() {
    // Before the window exists, the main window's bounds stand in for it.
    if (!FCANalyser)
        return MAIN_MainFormBounds();
    // The frame's geometry includes the title bar. The result is ordered top, left, height, width
    // and not as in a QRect.
    const QRect frame = FCANalyser->frameGeometry();
    return {frame.top(), frame.left(), frame.height(), frame.width()};
}

void CAN_SetChartOpener(std::function<void()> opener) {
    chartOpener = std::move(opener);
}

void CAN_ConnectChart() {
    // Gives the chart its access to the database as a set of functions, so the chart code needs no
    // knowledge of the CANDB_ tables.
    ChtSignalSource source;
    source.count = [] { return static_cast<std::uint32_t>(CANDB_SignalCount); };
    // The range test comes first and keeps CANDB_Signal from being called with an index beyond the
    // table.
    source.defined = [](std::uint32_t record) { return record < CANDB_SignalCount && CANDB_Signal(record).valid == 1; };
    source.name = [](std::uint32_t record) { return CANDB_Signal(record).name; };
    // Slots number the signals from 1, and 0 means an empty slot, so slot value 5 reads record 4.
    // The defined and name functions above take record indexes that start at 0; mixing the two
    // gives the neighbouring signal.
    source.unitOfSlot = [](std::uint16_t signal) {
        return signal != 0 && signal <= CANDB_SignalCount ? CANDB_Signal(signal - 1u).unit : std::string();
    };
    source.setChartSignals = [](const std::array<std::uint16_t, CHT_SlotCount>& signals) {
        // Starts as all zeros, so slots beyond those copied stay empty. The copy takes the smaller
        // of the two slot counts and cannot run past either array.
        std::array<std::uint32_t, CANDB_ChartSlots> values{};
        std::copy_n(signals.begin(), std::min<std::size_t>(CHT_SlotCount, CANDB_ChartSlots), values.begin());
        CANDB_SetChartSignals(values);
    };
    CHT_SetSignalSource(std::move(source));
    // A paused chart run takes nothing: what it draws, shows and records resumes with the run.
    CANDB_SetSampleSink([](std::uint32_t slot, float frameTime, float value, std::uint8_t decimals) {
        if (CHT_RunState() == ChtRunState::Running)
            CHT_AddSample(slot, frameTime, value, decimals);
    });
    // Looks at FChart when the chart is opened and not now, so this function may run before the
    // chart window exists.
    CAN_SetChartOpener([] {
        if (FChart)
            PLT_Presenter().ShowModal(*FChart);
    });
}

void CAN_ShowAnalyser() {
    // The result of new is not kept because the constructor stores the window in FCANalyser. Later
    // calls show the same window again, with its filter lists and database tree as they were.
    if (!FCANalyser)
        new TFCANalyser(MainForm);
    PLT_Presenter().ShowModal(*FCANalyser);
}

void CAN_ShowRunState(std::uint8_t runState) {
    // A state above 2 has no caption and would read past the end of the array below.
    if (!FCANalyser || runState > 2)
        return;
    // Indexed by the run state, and names what the next press does: a running monitor, state 1,
    // offers Pause.
    static constexpr std::int32_t captions[] = {530, 531, 532}; // "Start", "Pause", "Resume"
    FCANalyser->BCANStart->setText(Text(captions[runState]));
    FCANalyser->BCANStart->setIcon(RES_LoadGlyph(runState == 1 ? "RC_CHART_RESUME" : "RC_CHART_START"));
    // Stopping makes sense while running and while paused, so the button is off in state 0 alone.
    FCANalyser->BCANStop->setEnabled(runState != 0);
}

void CAN_ShowBusText(const std::string& text) {
    if (FCANalyser)
        FCANalyser->StatusPanels[0]->setText(ToQt(text));
}

void CAN_ShowCounter(const std::string& text) {
    if (FCANalyser)
        FCANalyser->StatusPanels[1]->setText(ToQt(text));
}

void CAN_ShowFilterText(const std::string& text) {
    if (FCANalyser)
        FCANalyser->StatusPanels[2]->setText(ToQt(text));
}

void CAN_ClearHwFilterMemo() {
    if (!FCANalyser)
        return;
    // Starts a new report: the filter and mask values are appended as lines, so without this they
    // would pile up under the older ones.
    FCANalyser->MHWFilterUpdated->clear();
    FCANalyser->MHWFilterUpdated->appendPlainText(Text(658)); // "Current config."
}

void CAN_ShowHwFilterValue(std::uint32_t value) {
    if (FCANalyser)
        FCANalyser->MHWFilterUpdated->appendPlainText(Text(659) + " : 0x" + ToQt(CAN_HwDigits(value)));
}

void CAN_ShowHwMaskValue(std::uint32_t value) {
    if (FCANalyser)
        FCANalyser->MHWFilterUpdated->appendPlainText(Text(660) + " : 0x" + ToQt(CAN_HwDigits(value)));
}

std::string CAN_HwFilterText() {
    // Also empty when there is no window, so a caller cannot tell that case from an empty field.
    return FCANalyser ? FCANalyser->EHWFilterReg->text().toStdString() : std::string();
}

std::string CAN_HwMaskText() {
    return FCANalyser ? FCANalyser->EHWMaskReg->text().toStdString() : std::string();
}

// May be called as often as frames arrive: within RepaintMs of the last update, ShowFrames returns
// before it touches the list, and the frames wait in the store.
void CAN_FramesShown() {
    if (FCANalyser)
        FCANalyser->ShowFrames();
}
