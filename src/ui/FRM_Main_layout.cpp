// The main window's controls, with their texts in the current language.
#include "core/resource_images.h"
#include "core/translation.h"
#include "platform/text_codec.h"
#include "ui/list_headers.h"
#include "ui/main_controls.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStatusBar>
#include <QStyleFactory>
#include <QTabBar>

namespace {

// A page keeps PageMargin on its four sides and PanelMargin between its parts. On split pages each
// panel brings its own PanelMargin at the bottom, so SplitPage takes that much off the page: 12 -
// 8 = 4, and the last panel still ends 12 pixels above the page's edge. Changing one of the two
// values moves both kinds of page.
constexpr int PageMargin = 12;
constexpr int PanelMargin = 8;
constexpr int Spacing = 5;
constexpr std::uint32_t TitleRowColor = 0xCE9A73;
constexpr std::uint32_t Green = 0x008000;
constexpr std::uint32_t White = 0xFFFFFF;

QString Text(std::int32_t id) {
    return ToQt(TR_GetText(id));
}

// Narrower tab padding, so that the eight tabs fit whole into 800 pixels in the wordier languages.
class CompactTabStyle : public QProxyStyle {
public:
    // The proxy takes ownership of the style it is given. It therefore gets a fresh instance,
    // created by name, and not the application's own style object, which would otherwise be
    // destroyed along with the proxy.
    CompactTabStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    // Only the horizontal tab padding is capped, and only downwards: a base style that asks for 24
    // gets 12, one that asks for 8 keeps 8. Each other metric passes through unchanged.
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        const int value = QProxyStyle::pixelMetric(metric, option, widget);
        return metric == PM_TabBarTabHSpace ? std::min(value, CompactTabHSpace) : value;
    }

private:
    static constexpr int CompactTabHSpace = 12;
};

// An item of a row or a column: a widget, a nested layout, or (null) the space that is left over.
struct Item {
    // The constructors are implicit on purpose, so that a braced list can mix plain pointers,
    // {widget, stretch} pairs and nullptr. The std::nullptr_t overload is needed: without it a
    // bare nullptr would be ambiguous between the widget and the layout constructor. Its stretch
    // of 1 makes the gap take spare room, while plain items have 0.
    Item(QWidget* widget, int stretch = 0) : widget(widget), stretch(stretch) {}
    Item(QLayout* layout, int stretch = 0) : layout(layout), stretch(stretch) {}
    Item(std::nullptr_t) : stretch(1) {}

    QWidget* widget = nullptr;
    QLayout* layout = nullptr;
    int stretch = 0;
};

// The new layout has no owner yet. The caller must put it into another layout or set it on a
// widget, and only when it ends up on a widget do the widgets in it get their parent.
QBoxLayout* Box(QBoxLayout::Direction direction, std::initializer_list<Item> items) {
    auto* box = new QBoxLayout(direction);
    box->setSpacing(Spacing);
    // Top-level layouts would otherwise take the style's margins. Code that wants margins sets
    // them on the finished box, as Panel and GeneralStatusBox do.
    box->setContentsMargins({});
    for (const Item& item : items) {
        if (item.widget)
            box->addWidget(item.widget, item.stretch);
        else if (item.layout)
            box->addLayout(item.layout, item.stretch);
        else
            box->addStretch(item.stretch);
    }
    return box;
}

QBoxLayout* Row(std::initializer_list<Item> items) {
    return Box(QBoxLayout::LeftToRight, items);
}

QBoxLayout* Column(std::initializer_list<Item> items) {
    return Box(QBoxLayout::TopToBottom, items);
}

// The margins have to be set after Column has run, because Box resets them to zero.
QWidget* Panel(const char* name, QMargins margins, std::initializer_list<Item> items) {
    auto* panel = PLT_Named<QWidget>(name);
    panel->setLayout(Column(items));
    panel->layout()->setContentsMargins(margins);
    return panel;
}

// The wider spacing applies only between the page's direct items. Nested rows and columns keep the
// 5 pixels that Box gave each of them.
QWidget* Page(const char* name, std::initializer_list<Item> items) {
    QWidget* page = Panel(name, {PageMargin, PageMargin, PageMargin, PageMargin}, items);
    page->layout()->setSpacing(PanelMargin);
    return page;
}

// A page of panels whose heights the user can drag. The last panel takes what is left.
QWidget* SplitPage(const char* name, std::initializer_list<QWidget*> panels) {
    auto* splitter = new QSplitter(Qt::Vertical);
    // A drag stops at a panel's minimum size and can't fold the panel away. That is why lists and
    // text boxes set small minimum heights of their own: they decide how far a divider can travel.
    splitter->setChildrenCollapsible(false);
    for (QWidget* panel : panels)
        splitter->addWidget(panel);
    // The other panels keep stretch 0, so when the window grows or shrinks, the last one absorbs
    // the difference.
    splitter->setStretchFactor(splitter->count() - 1, 1);
    return Panel(name, {PageMargin, PageMargin, PageMargin, PageMargin - PanelMargin}, {splitter});
}

// The bottom margin keeps the content off the splitter handle below it. For the last panel it
// completes the page margin that SplitPage shortened.
QWidget* SplitPanel(const char* name, std::initializer_list<Item> items) {
    return Panel(name, {0, 0, 0, PanelMargin}, items);
}

// By default a QLabel guesses whether its text is rich text. Plain text is forced so that a string
// with angle brackets is shown as written and not taken for markup.
QLabel* Label(const char* name, const QString& text = {}) {
    auto* label = PLT_Named<QLabel>(name, text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* Heading(const char* name, std::int32_t textId) {
    QLabel* label = Label(name, Text(textId));
    PLT_SetBold(label);
    return label;
}

// An explicit hide() outlasts the showing of the parent: the widget stays out of sight until code
// shows it by itself. The template returns the pointer with its own type, so a control can be
// created, hidden and stored or placed in one expression.
template <class Widget>
Widget* Hidden(Widget* widget) {
    widget->hide();
    return widget;
}

template <class Widget>
Widget* WithWidth(int width, Widget* widget) {
    widget->setFixedWidth(width);
    return widget;
}

// The text colours are fixed, so the background is too, whatever the desktop's theme.
QTextEdit* TextBox(const char* name, bool readOnly) {
    // Pasted text loses its formatting, and with undo switched off the document doesn't store a
    // history of each line written to it. The low minimum height lets the box shrink on pages with
    // draggable panels.
    auto* box = PLT_Named<QTextEdit>(name);
    box->setReadOnly(readOnly);
    box->setAcceptRichText(false);
    box->setUndoRedoEnabled(false);
    box->setMinimumHeight(40);
    PLT_SetColor(box, QPalette::Base, White);
    PLT_SetColor(box, QPalette::Text, SCR_MsgColor(MsgKind::Plain));
    return box;
}

// Takes no keys and has no menu, so its text can be neither changed nor copied.
QTextEdit* DescriptionBox(const char* name) {
    QTextEdit* box = TextBox(name, true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setContextMenuPolicy(Qt::NoContextMenu);
    return box;
}

// The title is a text number for TR_GetText, and the width is the column's starting width in
// pixels. Centring applies to the title only; the cells are aligned by whoever fills the rows.
struct ListColumn {
    std::int32_t titleId;
    int width;
    bool centred = false;
};

// The VIN details button lies over the details list, centred just under the VIN's rows, wherever the list's width
// puts its middle.
class UnderTheVinRows final : public QObject {
public:
    // The list becomes the parent of both this object and the button, so it deletes them and
    // nobody needs to keep the pointer. The button belongs to no layout; its place comes from
    // Place alone.
    UnderTheVinRows(QTreeWidget* list, QWidget* button) : QObject(list), list(list), button(button) {
        button->setParent(list);
        list->installEventFilter(this);
        button->installEventFilter(this);
    }

    // A resize moves the list's middle, and a show is the moment the button's position starts to
    // matter. By the time the resize event arrives the list already has its new width. Returning
    // false lets both widgets go on to handle the event themselves.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if ((watched == list && event->type() == QEvent::Resize) ||
            (watched == button && event->type() == QEvent::Show))
            Place();
        return false;
    }

private:
    // In pixels from the top edge of the list widget, header included, because the button is a
    // child of the list and not of its viewport.
    static constexpr int Top = 120;

    // The button first takes the size its caption needs, since the centring uses its width: a list
    // 500 wide and a button 100 wide give x = 200. Raising it keeps it above the list's viewport,
    // which is a child of the same list.
    void Place() {
        button->adjustSize();
        button->move((list->width() - button->width()) / 2, Top);
        button->raise();
    }

    QTreeWidget* list;
    QWidget* button;
};

// Column order matters beyond the display: CellText in FRM_Main_copy.cpp picks the copied columns
// by the list's object name and a fixed position. For LVO2Sensors it joins sub-items 1 and 4,
// which are columns 2 and 5, titles 115 and 116 here. Moving, adding or renaming a column or list
// means changing CellText as well.
QTreeWidget* ResultList(const char* name, std::initializer_list<ListColumn> columns) {
    auto* list = PLT_Named<QTreeWidget>(name);
    SCR_NewResultListHeader(list);
    list->setRootIsDecorated(false);
    // Lets the view measure one row and use that height for the others, so it relies on rows of
    // equal height.
    list->setUniformRowHeights(true);
    list->setMinimumHeight(60);
    list->setColumnCount(static_cast<int>(columns.size()));
    list->header()->setStretchLastSection(false);
    list->header()->setSectionsMovable(false);
    int index = 0;
    for (const ListColumn& column : columns) {
        list->headerItem()->setText(index, Text(column.titleId));
        if (column.centred)
            list->headerItem()->setTextAlignment(index, Qt::AlignCenter);
        // The index advances here, as the last step for a column, so the title and the alignment
        // above still refer to the same column.
        list->setColumnWidth(index++, column.width);
    }
    return list;
}

// The grid is as tall as its rows and never scrolls vertically, so the row count passed in must
// match the number of monitors to be shown. It takes neither focus nor selection and serves for
// display only.
QTableWidget* ReadinessGrid(const char* name, int rows, int stateWidth) {
    constexpr int RowHeight = 17;
    auto* grid = PLT_Named<QTableWidget>(name, rows, 2);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setFocusPolicy(Qt::NoFocus);
    grid->verticalHeader()->hide();
    // A style's own minimum section height can exceed 17 pixels, so the minimum is lowered along
    // with the default.
    grid->verticalHeader()->setMinimumSectionSize(RowHeight);
    grid->verticalHeader()->setDefaultSectionSize(RowHeight);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->horizontalHeader()->setStyleSheet(
        "QHeaderView::section { color: black; background: " + PLT_Color(TitleRowColor).name() +
        "; border: none; border-right: 1px solid white; padding: 2px; }");
    grid->setColumnWidth(0, 265);
    grid->setColumnWidth(1, stateWidth);
    // The monitor names take the width the status column leaves, so the grid has no empty header at its right.
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Rows, header, both frame edges and 2 pixels to spare. With 11 rows, a header of 22 and a
    // frame of 1 that is 187 + 22 + 2 + 2 = 213. The style sheet has to be set before this line,
    // because its padding changes the header's size hint.
    grid->setFixedHeight(rows * RowHeight + grid->horizontalHeader()->sizeHint().height() + 2 * grid->frameWidth() + 2);
    return grid;
}

QGroupBox* GeneralStatusBox(QLabel* lamp, QPushButton* showPending) {
    lamp->setFixedSize(85, 85);
    QLabel* milStatus = Label("LMILStatusRes");
    milStatus->setAlignment(Qt::AlignCenter);
    // The gaps at both ends centre the counters vertically beside the lamp. The gap at the end of
    // the inner row keeps the button next to the pending count instead of at the far edge.
    QBoxLayout* counters = Column({nullptr, Heading("LDTCNb", 130), Label("LDtcConfirmNumber"),
                                   Row({Label("LDtcPendingNumber"), showPending, nullptr}), nullptr});
    auto* box = PLT_Named<QGroupBox>("GBDiagGeneral");
    QBoxLayout* content =
        Column({Row({lamp, {counters, 1}}), milStatus, Label("LMILDistanceTitle", Text(129)), Label("LMILDistance"),
                Label("LMILDurationTitle", Text(128)), Label("LMILDuration"), nullptr});
    content->setContentsMargins(PanelMargin, PanelMargin, PanelMargin, PanelMargin);
    // A least width, not a fixed minimum: the box must still grow when a long count widens its label.
    content->addStrut(270 - 2 * PanelMargin);
    box->setLayout(content);
    return box;
}

QMenu* AddMenu(QMenuBar* bar, const char* name, const QString& caption) {
    QMenu* menu = bar->addMenu(caption);
    menu->setObjectName(name);
    return menu;
}

} // namespace

// A null glyph gives a button without an icon, and a null handler one without a connection. The
// button has no parent until the layout that receives it is set on a widget.
QPushButton* TMainForm::NewButton(const char* name, const QString& caption, const char* glyph,
                                  void (TMainForm::*click)()) {
    auto* button = PLT_Named<QPushButton>(name, caption);
    if (glyph)
        button->setIcon(RES_LoadGlyph(glyph));
    if (click)
        connect(button, &QPushButton::clicked, this, click);
    return button;
}

QListWidget* TMainForm::NewCodeList(const char* name, void (TMainForm::*click)()) {
    auto* list = WithWidth(140, PLT_Named<QListWidget>(name));
    list->setMinimumHeight(40);
    QFont font = list->font();
    font.setBold(true);
    font.setPixelSize(16);
    list->setFont(font);
    // By mouse or by key. A task that selects a code blocks the list's signals.
    connect(list, &QListWidget::itemSelectionChanged, this, [this, list, click] {
        // The signal also comes when a selection is cleared. The handler is skipped then, so it
        // can count on a selected code.
        if (!list->selectedItems().isEmpty())
            (this->*click)();
    });
    return list;
}

// The order matters. The font comes first because later steps measure size hints with it. The tab
// builders then fill the member pointers, and the grid titles, the context menus and the header
// hooks at the end work on controls that must exist by then.
void TMainForm::BuildControls() {
    // The column and panel widths assume Arial's metrics, which this font shares.
    QApplication::setFont(QFont("Liberation Sans", 9));
    BuildMenu();
    BuildStatusBar();
    PMCopy = PLT_Named<QMenu>("PMCopy", this);

    PageControl1 = PLT_Named<QTabWidget>("PageControl1");
    // A tab's index is its place in these calls, from 0 for the connection to 7 for the console,
    // so a page inserted in the middle shifts the later ones. The object names don't follow that
    // order: the console is TabSheet5 although it comes last.
    PageControl1->addTab(BuildConnectionTab(), Text(101));
    PageControl1->addTab(BuildDiagnosticTab(), Text(122));
    PageControl1->addTab(BuildAdvancedDiagnosticTab(), Text(154));
    PageControl1->addTab(BuildSensorsTab(), Text(192));
    PageControl1->addTab(BuildO2SensorTab(), Text(200));
    PageControl1->addTab(BuildOnBoardTestsTab(), Text(209));
    PageControl1->addTab(BuildVehicleInfoTab(), Text(213));
    PageControl1->addTab(BuildConsoleTab(), Text(261));
    // A cut caption cannot be read: in a window too narrow for all eight, the tab bar scrolls instead.
    auto* tabStyle = new CompactTabStyle;
    // setStyle doesn't take ownership, so the tab widget is made the parent and frees the style.
    // The style is set on the tab bar alone and leaves the pages as they are.
    tabStyle->setParent(PageControl1);
    PageControl1->tabBar()->setStyle(tabStyle);
    PageControl1->setElideMode(Qt::ElideNone);
    PageControl1->setUsesScrollButtons(true);
    for (int tab = 0; tab < PageControl1->count(); ++tab)
        PageControl1->setTabToolTip(tab, PageControl1->tabText(tab));
    // Connected only after the tabs are in: adding the first one changes the current index from -1
    // to 0 and emits this signal, which would run PageControl1Change on a half-built window.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TMainForm::PageControl1Change);
    setCentralWidget(PageControl1);

    // Row -1 addresses the title row, where column 0 describes the monitor and column 1 gives its
    // state.
    for (const auto setCell : {SCR_Pid01SetCell, SCR_Pid41SetCell}) {
        setCell(0, -1, TR_GetText(114)); // "Description"
        setCell(1, -1, TR_GetText(28));  // "Status"
    }
    SCR_SetLiveButtonStart();

    for (QTreeWidget* list : {LVFreeze, LVSensors, LVO2Sensors, LVOBDMID, LVInfos, LVInfosDetails}) {
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& position) {
            // PMCopyPopup empties the shared menu and refills it for this list. With no row
            // selected it stays empty, and the check below then keeps an empty menu from popping
            // up. The position is relative to the viewport, so the viewport has to map it to the
            // screen.
            PMCopyPopup(list);
            if (!PMCopy->isEmpty())
                PMCopy->popup(list->viewport()->mapToGlobal(position));
        });
    }
    SCR_HookHeaders();
}

void TMainForm::BuildMenu() {
    // An item without a handler belongs to a window that does not exist yet.
    const auto addItem = [this](QWidget* menu, const char* name, const QString& caption, void (TMainForm::*click)(),
                                const char* glyph = nullptr) {
        // The menu is passed as a QWidget so that the same helper serves drop-down menus and the
        // bar itself. An item added to the bar, such as Connector1, acts directly on a click and
        // opens no submenu.
        QAction* item = menu->addAction(glyph ? RES_LoadGlyph(glyph) : QIcon(), caption);
        item->setObjectName(name);
        item->setEnabled(click != nullptr);
        if (click)
            connect(item, &QAction::triggered, this, click);
        return item;
    };
    QMenuBar* bar = menuBar();
    bar->setObjectName("MM");

    QMenu* file = AddMenu(bar, "File1", Text(80));
    addItem(file, "Settings1", Text(84) + "...", &TMainForm::Settings1Click);
    addItem(file, "PIDDecoder1", Text(471) + "...", &TMainForm::PIDDecoder1Click);
    file->addSeparator();
    addItem(file, "Quit1", Text(92), &TMainForm::Quit1Click);

    QMenu* languages = AddMenu(bar, "Language1", Text(81));
    for (const LanguageChoice& language : TR_GetLanguages()) {
        QAction* item =
            languages->addAction(RES_LoadFlagImageForLang(language.code, language.isCurrent), ToQt(language.name));
        item->setObjectName(ToQt(language.code));
        // Only the current language can carry a check mark.
        item->setCheckable(language.isCurrent);
        item->setChecked(language.isCurrent);
        // A click toggles a checkable item, so choosing the current language again would clear its
        // mark; the first line puts it back. The language is captured by value because the loop's
        // reference is gone when the click comes.
        connect(item, &QAction::triggered, this, [this, language, item] {
            item->setChecked(language.isCurrent);
            ItemLangClick(language.code);
        });
    }

    addItem(bar, "Connector1", Text(87), &TMainForm::Connector1Click);
    addItem(bar, "Interface1", Text(107), &TMainForm::Interface1Click);
    ECUs1 = addItem(bar, "ECUs1", Text(93), &TMainForm::ECUs1Click);

    QMenu* special = AddMenu(bar, "Special1", Text(85));
    // Stays hidden, like the BBGenerateReport button on the diagnostic tab, which has the same
    // handler.
    addItem(special, "Diagnosisreport1", Text(86) + "...", &TMainForm::BBGenerateReportClick, "RC_READ_ICON")
        ->setVisible(false);
    addItem(special, "Graphicsandlogs1", Text(528), &TMainForm::Graphicsandlogs1Click, "RC_GRAPH_ICON");
    addItem(special, "Consumption", Text(419), &TMainForm::ConsumptionClick, "RC_DASH_ICON");
    addItem(special, "CANbusAnalyser", Text(610), &TMainForm::BBCANAnalyserClick, "RC_CANALYSER_ICON");

    QMenu* help = AddMenu(bar, "Aide1", Text(88));
    addItem(help, "Help1", Text(88) + ' ' + ToQt(TR_GetStored(8)), &TMainForm::Help1Click)->setShortcut(Qt::Key_F1);
    addItem(help, "Checkversion1", Text(89), &TMainForm::Checkversion1Click);
    help->addSeparator();
    addItem(help, "About1", Text(82), &TMainForm::About1Click);

    Developpermenu1 = AddMenu(bar, "Developpermenu1", "Developer");
    // The title in the menu bar is the menu's action, so that is what has to be hidden; hiding the
    // QMenu would leave the title in place.
    Developpermenu1->menuAction()->setVisible(false);
    addItem(Developpermenu1, "DecodeUDS1", "Decode UDS...", &TMainForm::DecodeUDS1Click);
    addItem(Developpermenu1, "Debug1", "Debug...", &TMainForm::Developpermenu1Click);
}

void TMainForm::BuildStatusBar() {
    constexpr int Widths[] = {220, 150, 150, 120}; // the last panel takes the rest
    QStatusBar* bar = statusBar();
    bar->setObjectName("SBar");
    bar->setSizeGripEnabled(false);
    QFont font = bar->font();
    font.setPointSize(8);
    bar->setFont(font);

    // Index 0 is the lit picture and index 1 the idle one.
    ILTx = {RES_LoadProgramImage("RC_TX_ON"), RES_LoadProgramImage("RC_TX_OFF")};
    ILRx = {RES_LoadProgramImage("RC_RX_ON"), RES_LoadProgramImage("RC_RX_OFF")};
    ITx = Hidden(Label("ITx"));
    IRx = Hidden(Label("IRx"));

    // In a small window the panels give up the room that their texts leave free.
    auto* panels = new QWidget;
    panels->setLayout(Row({}));
    for (std::size_t i = 0; i < StatusPanels.size(); ++i) {
        StatusPanels[i] = Label(("SBarPanel" + std::to_string(i)).c_str());
        // A label's text normally sets its minimum width. With 1 pixel here the panels can shrink
        // below their texts, and long status texts don't force the window wider.
        StatusPanels[i]->setMinimumSize(1, 18);
        auto* panel = new QWidget;
        // The second panel also holds the two lamps, and the gap after them keeps them close to
        // its text.
        panel->setLayout(i == 1 ? Row({StatusPanels[i], ITx, IRx, nullptr}) : Row({StatusPanels[i]}));
        panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        if (i < std::size(Widths))
            panel->setMaximumWidth(Widths[i]);
        panels->layout()->addWidget(panel);
    }
    bar->addWidget(panels, 1);
}

QWidget* TMainForm::BuildConnectionTab() {
    // For both boxes the signal is activated, which comes only when the user picks an entry.
    // Filling the box or setting its index from code doesn't run the handler.
    CBInterfaceType = PLT_Named<QComboBox>("CBInterfaceType");
    CBInterfaceType->addItems({Text(108), Text(109), Text(110), Text(111), "ELM 327 RS232", "Bluetooth Automatic"});
    connect(CBInterfaceType, &QComboBox::activated, this, &TMainForm::CBInterfaceTypeChange);
    CBConnection = PLT_Named<QComboBox>("CBConnection");
    CBConnection->addItems({Text(275), Text(112), "Replay mode", "Hyperterminal mode"});
    connect(CBConnection, &QComboBox::activated, this, &TMainForm::CBConnectionChange);

    BConnect = NewButton("BConnect", Text(102), "RC_SEND_ICON", &TMainForm::BConnectClick);
    BBReset = NewButton("BBReset", Text(103), nullptr, &TMainForm::BBResetClick);
    BBDisconnect = NewButton("BBDisconnect", Text(104), "RC_CLEAR_ICON", &TMainForm::BBDisconnectClick);

    PBarMain = Hidden(PLT_Named<QProgressBar>("PBarMain"));
    PBarMain->setTextVisible(false);
    PBarMain->setFixedHeight(12);
    PLT_SetColor(PBarMain, QPalette::Highlight, Green);
    QSizePolicy policy = PBarMain->sizePolicy();
    policy.setRetainSizeWhenHidden(true); // or the log would jump at every connection
    PBarMain->setSizePolicy(policy);
    REConnection = TextBox("REConnection", true);

    auto* controls = new QGridLayout;
    controls->setSpacing(Spacing);
    controls->addLayout(Row({BConnect, BBReset, BBDisconnect}), 1, 0);
    // The empty column 1 takes the spare width, which keeps the buttons at the left and pushes the
    // two boxes, with their labels above them, to the right.
    controls->setColumnStretch(1, 1);
    controls->addWidget(Label("LInterface", Text(107)), 0, 2);
    controls->addWidget(CBInterfaceType, 1, 2);
    controls->addWidget(Label("LConnection", Text(101)), 0, 3);
    controls->addWidget(CBConnection, 1, 3);
    return Page("TabSheet1", {controls, PBarMain, {REConnection, 1}});
}

QWidget* TMainForm::BuildDiagnosticTab() {
    QBoxLayout* buttons = Row({
        NewButton("BBReadDTC", Text(123), "RC_DTC_ICON", &TMainForm::BBReadDTCClick),
        NewButton("BBClear", Text(124), "RC_CLEAR_ICON", &TMainForm::BBClearClick),
        Hidden(NewButton("BBSaveDtc", Text(667), "RC_SAVE_ICON", &TMainForm::BBSaveDtcClick)),
        Hidden(NewButton("BBReloadDtc", Text(142), "RC_OPEN_ICON", &TMainForm::BBReloadDtcClick)),
        Hidden(NewButton("BBGenerateReport", Text(125), "RC_READ_ICON", &TMainForm::BBGenerateReportClick)),
        nullptr,
    });

    IMil = Label("IMil");
    QPushButton* showPending =
        Hidden(WithWidth(22, NewButton("SBPendingDisplay", ">", nullptr, &TMainForm::SBPendingDisplayClick)));
    SGPID01 = ReadinessGrid("SGPID01", 11, 173);
    SGPID41 = ReadinessGrid("SGPID41", 10, 174);
    auto* monitoring = PLT_Named<QTabWidget>("PCMonitoring");
    // The trailing gap keeps the fixed-height grid at the top of its tab when the tab is taller.
    monitoring->addTab(Panel("TSPID01", {}, {SGPID01, nullptr}), Text(140));
    monitoring->addTab(Panel("TSPID41", {}, {SGPID41, nullptr}), Text(141));

    QBoxLayout* status = Row({Column({Heading("LDiagGeneral", 126), {GeneralStatusBox(IMil, showPending), 1}}),
                              {Column({Heading("LMonitor", 146), {monitoring, 1}}), 1}});
    // The code list has a fixed width of 140, so the description gets the rest of the row.
    QBoxLayout* codes = Row({Column({Heading("LCodeList", 131), NewCodeList("LBCode", &TMainForm::LBCodeClick)}),
                             {Column({Heading("LDesc", 132), DescriptionBox("REDtcDesc")}), 1}});
    return Page("TabSheet2", {buttons, status, {codes, 1}});
}

QWidget* TMainForm::BuildAdvancedDiagnosticTab() {
    // Ten entries, 0 to 9, so an entry's index equals the frame number in its caption. No member
    // keeps this box; code reaches it by its object name.
    auto* frames = PLT_Named<QComboBox>("CBFrameIdx");
    for (int frame = 0; frame < 10; ++frame)
        frames->addItem(Text(159) + ' ' + QString::number(frame));
    LVFreeze = ResultList("LVFreeze", {{113, 56}, {114, 354}, {115, 197}, {116, 96}});

    QPushButton* readPending = NewButton("BBReadMode7", Text(157), "RC_DTC_ICON", &TMainForm::BBReadMode7Click);
    QPushButton* readPermanent = NewButton("BBReadModeA", Text(158), "RC_DTC_ICON", &TMainForm::BBReadModeAClick);
    QPushButton* readFreeze = NewButton("BBReadMode2", Text(155), "RC_READ_ICON", &TMainForm::BBReadMode2Click);
    // The three buttons share one minimum width. At 140 it equals the width of the code lists, so
    // each heading starts above its description box. A permanent-codes caption that needs 165
    // raises the minimum to 165 for all three.
    for (QPushButton* button : {readPending, readPermanent, readFreeze})
        button->setMinimumWidth(std::max(140, readPermanent->sizeHint().width()));

    return SplitPage(
        "TabSheet3",
        {
            SplitPanel("PAdvDiag1",
                       {Row({readPending, Heading("LLastDTC", 162), nullptr}),
                        Row({NewCodeList("LBLastDTC", &TMainForm::LBLastDTCClick), DescriptionBox("RELastDesc")})}),
            SplitPanel("PAdvDiag2",
                       {Row({readPermanent, Heading("LPermDTC", 163), nullptr}),
                        Row({NewCodeList("LBPermDTC", &TMainForm::LBPermDTCClick), DescriptionBox("REPermDesc")})}),
            SplitPanel("PAdvDiag3", {Row({readFreeze, frames, Heading("LFreeze", 160), nullptr}), LVFreeze}),
        });
}

QWidget* TMainForm::BuildSensorsTab() {
    BBReadMode1 = NewButton("BBReadMode1", {}, nullptr, &TMainForm::BBReadMode1Click);
    LVSensors = ResultList("LVSensors", {{113, 56}, {114, 359}, {115, 168}, {116, 110}});
    QBoxLayout* buttons = Row({
        BBReadMode1,
        Hidden(NewButton("BBCheckRange", Text(195), "RC_COHERENCY_ICON", &TMainForm::BBCheckRangeClick)),
        nullptr,
        NewButton("BBChart", Text(529), "RC_GRAPH_ICON", &TMainForm::Graphicsandlogs1Click),
        NewButton("BBDashBoard", Text(419), "RC_DASH_ICON", &TMainForm::ConsumptionClick),
    });
    return Page("TabSheet4", {buttons, LVSensors});
}

QWidget* TMainForm::BuildO2SensorTab() {
    CBO2Sensor = PLT_Named<QComboBox>("CBO2Sensor");
    CBO2Sensor->setMinimumWidth(220);
    // The box is still empty here. This policy lets it widen whenever entries arrive, where the
    // default would settle the width at the first showing; the minimum of 220 covers the empty
    // state.
    CBO2Sensor->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(CBO2Sensor, &QComboBox::activated, this, &TMainForm::CBO2SensorChange);
    IO2Sensor = PLT_Named<PictureLabel>("IO2Sensor");
    IO2Sensor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // A click on the picture and both arrow buttons run the same handler, which gets no hint of
    // direction.
    IO2Sensor->onClick = [this] { BPrevO2SPictureClick(); };
    BPrevO2SPicture =
        Hidden(WithWidth(22, NewButton("BPrevO2SPicture", "<", nullptr, &TMainForm::BPrevO2SPictureClick)));
    BNextO2SPicture =
        Hidden(WithWidth(22, NewButton("BNextO2SPicture", ">", nullptr, &TMainForm::BPrevO2SPictureClick)));
    LVO2Sensors = ResultList(
        "LVO2Sensors",
        {{113, 47}, {114, 369}, {115, 65, true}, {41, 65, true}, {42, 63, true}, {116, 90, true}, {120, 64, true}});

    QPushButton* read = NewButton("BBReadMode5", Text(201), "RC_READ_ICON", &TMainForm::BBReadMode5Click);
    return SplitPage("TabSheet6",
                     {
                         SplitPanel("PO2sensor1", {Row({read, Label("LO2Sensor", Text(202)), CBO2Sensor, nullptr}),
                                                   {Row({BPrevO2SPicture, {IO2Sensor, 1}, BNextO2SPicture}), 1}}),
                         SplitPanel("PO2sensor2", {LVO2Sensors}),
                     });
}

// With the titles for a vehicle that is not on CAN, until its task knows better.
QWidget* TMainForm::BuildOnBoardTestsTab() {
    LVOBDMID = ResultList("LVOBDMID", {{117, 64},
                                       {118, 54, true},
                                       {114, 285},
                                       {115, 64, true},
                                       {41, 64, true},
                                       {42, 64, true},
                                       {116, 64, true},
                                       {120, 64, true}});
    QPushButton* read = NewButton("BBReadMode6", Text(210), "RC_READ_ICON", &TMainForm::BBReadMode6Click);
    return Page("TabSheet7", {Row({read, Heading("LMode6Title", 211), nullptr}), LVOBDMID});
}

QWidget* TMainForm::BuildVehicleInfoTab() {
    LVInfos = ResultList("LVInfos", {{113, 56}, {114, 340}, {115, 285}});
    // Unlike the code lists, there is no check for an empty selection here, so LVInfosSelectItem
    // can also run with no row selected.
    connect(LVInfos, &QTreeWidget::itemSelectionChanged, this, &TMainForm::LVInfosSelectItem);
    LVInfosDetails = ResultList("LVInfosDetails", {{121, 56}, {114, 317}, {115, 180}, {116, 128}});

    QPushButton* read = NewButton("BBReadInfos", Text(214), "RC_READ_ICON", &TMainForm::BBReadInfosClick);
    QPushButton* vinDetails =
        Hidden(NewButton("BVinDetails", Text(216) + "...", nullptr, &TMainForm::BVinDetailsClick));
    // The new object isn't stored because the list owns it. It also takes over the button, which
    // is therefore left out of the panels below.
    new UnderTheVinRows(LVInfosDetails, vinDetails);
    return SplitPage("TabSheet8", {
                                      SplitPanel("PInfo1", {Row({read, nullptr}), LVInfos}),
                                      SplitPanel("PInfo2", {Heading("LInfoDetails", 215), LVInfosDetails}),
                                  });
}

QWidget* TMainForm::BuildConsoleTab() {
    CBConsole = PLT_Named<QComboBox>("CBConsole");
    // Must come first: a box that isn't editable has no line edit to connect to, and becoming
    // editable installs the default completer that is removed below.
    CBConsole->setEditable(true);
    // Enter would otherwise add the typed text to the list by itself.
    CBConsole->setInsertPolicy(QComboBox::NoInsert);
    CBConsole->setCompleter(nullptr); // completing "ATD" to "ATDPN" would send another command
    // Keeps a long command among the entries from widening the box and with it the window.
    CBConsole->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    connect(CBConsole->lineEdit(), &QLineEdit::returnPressed, this, &TMainForm::BSendClick);
    // Unlike the connection log, this box can be edited by the user.
    REConsole = TextBox("REConsole", false);

    QBoxLayout* buttons = Row({
        NewButton("BBScript", Text(263), "RC_OPEN_ICON", &TMainForm::BBScriptClick),
        NewButton("BBConsoleClear", Text(640), "RC_TRASH_ICON", &TMainForm::BBConsoleClearClick),
        NewButton("BConnectAndTag", Text(102) + " + " + Text(262), nullptr, &TMainForm::BConnectAndTagClick),
        nullptr,
        NewButton("BBCANAnalyser", Text(267), "RC_CANALYSER_ICON", &TMainForm::BBCANAnalyserClick),
    });
    QPushButton* send = NewButton("BSend", Text(262), "RC_SEND_ICON", &TMainForm::BSendClick);
    return Page("TabSheet5", {Row({{CBConsole, 1}, send}), buttons, REConsole});
}
