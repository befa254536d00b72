/*
 * Builds the preferences window, fills its controls from the stored settings and writes them back
 * on OK. PREFS_ShowDialog gives the order: construct, select a category, load with FormShow, then
 * run the window. The tree's items, the stacked pages and the PrefsPage values share one
 * numbering, so they must change together. The helpers between controls and store treat a wrong
 * entry alike: the stored value stays and a message appears. The vehicle page can also be loaded
 * from and saved to a profile file on its own.
 */
#include "core/FRM_Preferences.h"

#include "core/dialogs.h"
#include "core/environment.h"
#include "core/resource_images.h"
#include "core/scheduler.h"
#include "core/settings_file.h"
#include "core/system_utils.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "core/vehicle_profile.h"
#include "platform/serial_device.h"
#include "platform/text_codec.h"
#include "platform/widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <utility>

namespace {

// May be empty. BOKClick calls it only after a changed unit has been stored, so the handler
// already reads the new one.
std::function<void()> unitChangeHandler;

constexpr QSize DesignSize{562, 425};
constexpr int TreeWidth = 121;
constexpr int NumberWidth = 80;
// The items of CBSpeed are made from this array in the same order, so an index in the box is an
// index here.
constexpr std::array<std::uint32_t, 5> BaudRates{9600, 38400, 115200, 230400, 500000};
// Stands for 38400, used when the stored rate is not in the list or nothing is selected.
constexpr int DefaultRateIndex = 1;
// Serves both as the stored unit and as the index in CBRegion, so the order of that list matters.
constexpr std::uint8_t Imperial = 1;
constexpr std::int32_t ProfileFilterText = 65;
constexpr std::int32_t WrongGearText = 306;

// Building the pages

QString Text(std::int32_t id) {
    return ToQt(TR_GetText(id));
}

QLabel* Label(const char* name, std::int32_t textId) {
    return PLT_Named<QLabel>(name, Text(textId));
}

// Lines up with the caption of the check box above it.
QLabel* Note(const char* name, std::int32_t textId) {
    QLabel* note = Label(name, textId);
    note->setIndent(note->style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                    note->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing));
    return note;
}

QLineEdit* ShortEdit(const char* name) {
    auto* edit = PLT_Named<QLineEdit>(name);
    edit->setFixedWidth(NumberWidth);
    edit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return edit;
}

// Both ends are included: 286 to 295 gives ten entries. An entry's index is its text number less
// firstId, and for protocol, fuel type and unit that index is the value stored, so the texts must
// keep their order.
QComboBox* TextList(const char* name, std::int32_t firstId, std::int32_t lastId) {
    auto* list = PLT_Named<QComboBox>(name);
    for (std::int32_t id = firstId; id <= lastId; ++id)
        list->addItem(Text(id));
    return list;
}

// Side by side from the left; a widget that can grow takes what is left.
QLayout* Beside(std::initializer_list<QWidget*> widgets) {
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    for (QWidget* widget : widgets)
        row->addWidget(widget, widget->sizePolicy().expandingDirections() & Qt::Horizontal ? 1 : 0);
    row->addStretch();
    return row;
}

QWidget* NewPage(const char* name) {
    auto* page = PLT_Named<QWidget>(name);
    auto* rows = new QFormLayout(page);
    rows->setContentsMargins({});
    rows->setVerticalSpacing(9);
    return page;
}

QFormLayout* RowsOf(QWidget* page) {
    // The cast is unchecked and holds because NewPage gives its pages a QFormLayout; call this
    // only with such a page.
    return static_cast<QFormLayout*>(page->layout());
}

// Adds a group box to the page and returns the rows inside it.
QFormLayout* AddGroup(QWidget* page, const char* name, std::int32_t titleId) {
    auto* group = PLT_Named<QGroupBox>(name, Text(titleId));
    RowsOf(page)->addRow(group);
    auto* rows = new QFormLayout(group);
    rows->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    return rows;
}

// Between the controls and the store

std::string TextOf(const QLineEdit* edit) {
    return edit->text().toStdString();
}

// Nothing when the text is no integer or lies outside 0 to the largest `Number`.
template <class Number>
std::optional<Number> TypedCount(const QLineEdit* edit) {
    // The sign is tested first and the range of the target type second. For a 16-bit signed
    // number, "32767" is accepted, while "-1" and "40000" give nothing.
    const auto value = UTL_StrToInt(TextOf(edit));
    return value && *value >= 0 && std::in_range<Number>(*value) ? std::optional<Number>(*value) : std::nullopt;
}

// An empty edit is a gear that the vehicle does not have.
std::optional<float> TypedGearSpeed(const QLineEdit* edit) {
    // Blank text gives 0, which counts as a valid entry. An empty result therefore means only text
    // that could not be read as a number.
    return edit->text().trimmed().isEmpty() ? 0.0f : UTL_StrToFloat(TextOf(edit));
}

// The setter runs only for a value that is there, so a refused entry leaves the stored one as it
// was. The setter's parameter type must match the optional exactly, since Value is deduced from
// both.
template <class Value>
void StoreOrComplain(std::optional<Value> value, void (*set)(Value), std::int32_t messageId) {
    if (value)
        set(*value);
    else
        DLG_ShowMessage(TR_GetText(messageId));
}

void PREFS_DlgSetAutoDetect(TFPreferences& form, bool on) {
    // setChecked does not emit clicked, so CBAutoDetectClick can call this function without being
    // called again by it.
    form.CBAutoDetect->setChecked(on);
    // With automatic detection the port and the speed are not for the user to edit.
    // ReadPortAndWait later asks whether ECOM is enabled to decide if a wrong port deserves a
    // message.
    for (QWidget* control :
         std::initializer_list<QWidget*>{form.LCOM, form.ECOM, form.LDevice, form.Lspeed, form.CBSpeed})
        control->setEnabled(!on);
}

void PREFS_DlgApplyFastTimer(const TFPreferences& form) {
    // Follows the check box and not the stored setting, so the box must be set first, as FormShow
    // does.
    if (form.CBFastTimer->isChecked())
        SCH_EnableFastPoll();
    else
        SCH_DisableFastPoll();
}

void PREFS_DlgShowTitleColor(TFPreferences& form, std::uint32_t color) {
    // One pixel is enough, because IReportColor scales its contents to the size of the label.
    QPixmap swatch(1, 1);
    swatch.fill(PLT_Color(color));
    form.IReportColor->setPixmap(swatch);
}

void PREFS_DlgShowVehicle(TFPreferences& form) {
    form.EVehFileName->setText(ToQt(PREFS_GetVehicleName()));
    form.CBFuelType->setCurrentIndex(PREFS_KnownFuelType());
    form.EEngineSize->setText(QString::number(PREFS_GetEngineSize()));
    form.EEfficiency->setText(QString::number(PREFS_GetEfficiency()));
    // Gears count from 1 in the settings and from 0 in EGear, so gear 1 is EGear[0]. A speed that
    // rounds to 0 is shown as an empty edit, the form that TypedGearSpeed takes for a missing
    // gear.
    for (std::uint8_t gear = 1; gear <= PREFS_GearCount; ++gear) {
        const float speed = PREFS_GetGearSpeed(gear);
        form.EGear[gear - 1]->setText(UTL_RoundToInt(speed) != 0 ? ToQt(UTL_FormatFloat("0.00", speed)) : QString());
    }
}

// Moves the vehicle page into the settings, for OK and for saving a profile. Entries are handled
// one by one, so a wrong engine size does not keep the efficiency or the gears from being stored.
void PREFS_DlgReadVehicle(const TFPreferences& form) {
    PREFS_SetFuelType(static_cast<std::uint8_t>(form.CBFuelType->currentIndex()));
    StoreOrComplain(UTL_StrToInt(TextOf(form.EEngineSize)), PREFS_SetEngineSize, 314);
    StoreOrComplain(UTL_StrToInt(TextOf(form.EEfficiency)), PREFS_SetEfficiency, 315);
    // An unreadable gear is set to the value it already has. The check that follows then shows one
    // message, however many gears are wrong.
    for (std::uint8_t gear = 1; gear <= PREFS_GearCount; ++gear)
        PREFS_SetGearSpeed(gear, TypedGearSpeed(form.EGear[gear - 1]).value_or(PREFS_GetGearSpeed(gear)));
    // Enter and the save button get here without leaving the edit.
    if (std::ranges::any_of(form.EGear, [](const QLineEdit* edit) { return !TypedGearSpeed(edit); }))
        DLG_ShowMessage(TR_GetText(WrongGearText));
}

} // namespace

TFPreferences::TFPreferences() : QDialog(PLT_OwnerWindow()) {
    setObjectName("FPreferences");
    setWindowTitle(ToQt(TR_WindowTitle(TR_GetText(84))));

    TVSettingsCat = PLT_Named<QTreeWidget>("TVSettingsCat", this);
    TVSettingsCat->setHeaderHidden(true);
    TVSettingsCat->setRootIsDecorated(false);
    // The order is that of the pages added below and of PrefsPage, because TVSettingsCatChange
    // uses the item's position as the page number.
    for (const std::int32_t id : {274, 275, 276, 125})
        TVSettingsCat->addTopLevelItem(new QTreeWidgetItem({Text(id)}));
    // QTreeView declares sizeHintForColumn protected, whereas it is public in QAbstractItemView;
    // hence the cast.
    const int widestNode = static_cast<QAbstractItemView*>(TVSettingsCat)->sizeHintForColumn(0);
    TVSettingsCat->setFixedWidth(std::max(TreeWidth, widestNode + 2 * TVSettingsCat->frameWidth()));
    // The slot uses pages and BDefault, which are created further down, so no item may become
    // current before the constructor has finished.
    connect(TVSettingsCat, &QTreeWidget::currentItemChanged, this, &TFPreferences::TVSettingsCatChange);

    pages = new QStackedWidget(this);
    for (QWidget* page : {BuildInterfacePage(), BuildVehiclePage(), BuildSoftwarePage(), BuildReportPage()})
        pages->addWidget(page);

    auto* grid = new QGridLayout(this);
    grid->setSpacing(9);
    grid->addWidget(TVSettingsCat, 0, 0);
    grid->addWidget(pages, 0, 1);
    // BuildActions also creates BOK, so this has to come before the button is made the default
    // one.
    grid->addWidget(BuildActions(), 1, 0, 1, 2);
    grid->setRowStretch(0, 1);
    BOK->setDefault(true);
    setFixedSize(minimumSizeHint().expandedTo(DesignSize)); // larger for long translations and large fonts
}

QWidget* TFPreferences::BuildInterfacePage() {
    QWidget* page = NewPage("PInterface");

    QFormLayout* link = AddGroup(page, "GBComm", 277);
    link->addRow(CBAutoDetect = PLT_Named<QCheckBox>("CBAutoDetect", Text(281)));
    connect(CBAutoDetect, &QCheckBox::clicked, this, &TFPreferences::CBAutoDetectClick);
    ECOM = ShortEdit("ECOM");
    // Needs ECOM to exist, as the label connects itself to the edit's text.
    LDevice = PREFS_NewDeviceLabel(ECOM);
    link->addRow(LCOM = PLT_Named<QLabel>("LCOM", "COM"), Beside({ECOM, LDevice}));
    CBSpeed = PLT_Named<QComboBox>("CBSpeed");
    for (const std::uint32_t rate : BaudRates)
        CBSpeed->addItem(QString::number(rate));
    CBSpeed->setFixedWidth(std::max(NumberWidth, CBSpeed->sizeHint().width()));
    // Connected after the items are in: adding the first one selects it and would already call the
    // slot.
    connect(CBSpeed, &QComboBox::currentIndexChanged, this, &TFPreferences::CBSpeedChange);
    link->addRow(Lspeed = Label("Lspeed", 279), CBSpeed);

    // The labels stand above their fields: side by side, the two long texts would make the window very wide.
    QFormLayout* adapter = AddGroup(page, "GBELM", 278);
    adapter->setRowWrapPolicy(QFormLayout::WrapAllRows);
    adapter->addRow(Label("LInitTime", 282), EInitTime = ShortEdit("EInitTime"));
    // The position in this list is the protocol number that is stored; BDefaultClick chooses the
    // first, 0.
    adapter->addRow(Label("LProtocol", 285), CBProtocol = TextList("CBProtocol", 286, 295));
    return page;
}

QWidget* TFPreferences::BuildVehiclePage() {
    QWidget* page = NewPage("PVehicle");
    RowsOf(page)->addRow(Beside({SpeedButton("SBVehOpen", "RC_OPEN_ICON", 666, &TFPreferences::SBVehOpenClick),
                                 SpeedButton("SBVehSave", "RC_SAVE_ICON", 39, &TFPreferences::SBVehSaveClick),
                                 EVehFileName = PLT_Named<QLineEdit>("EVehFileName")}));

    QFormLayout* engine = AddGroup(page, "GBEngine", 307);
    engine->addRow(Label("LFuelType", 308), CBFuelType = TextList("CBFuelType", 309, 311));
    engine->addRow(Label("LEngineSize", 312), EEngineSize = ShortEdit("EEngineSize"));
    engine->addRow(Label("LEfficiency", 313), EEfficiency = ShortEdit("EEfficiency"));

    QFormLayout* gears = AddGroup(page, "GBGearRatio", 296);
    gears->addRow(Label("LGearRatio", 297));
    auto* columns = new QHBoxLayout;
    gears->addRow(columns);
    QFormLayout* column = nullptr;
    for (int index = 0; index < PREFS_GearCount; ++index) {
        // Starts a new column at the first gear and again halfway, so the gears stand in two
        // columns that are read downwards.
        if (index % (PREFS_GearCount / 2) == 0)
            columns->addLayout(column = new QFormLayout, 1);
        const std::string gear = "Gear" + std::to_string(index + 1);
        // Index 0 gives the names LGear1 and EGear1 and text 298; the label texts must follow one
        // another in gear order.
        column->addRow(Label(('L' + gear).c_str(), 298 + index), EGear[index] = ShortEdit(('E' + gear).c_str()));
        // Lets eventFilter see when the edit loses the focus, which is how a wrong speed is
        // reported before OK.
        EGear[index]->installEventFilter(this);
    }
    return page;
}

QWidget* TFPreferences::BuildSoftwarePage() {
    QWidget* page = NewPage("PSoftware");

    QFormLayout* region = AddGroup(page, "GBRegion", 317);
    region->addRow(Label("LUnits", 116), CBRegion = TextList("CBRegion", 318, 319));
    region->addRow(Label("LFuelCost", 320),
                   Beside({EFuelCost = ShortEdit("EFuelCost"), ECurrency = ShortEdit("ECurrency")}));

    QFormLayout* advanced = AddGroup(page, "GBSoft", 273);
    advanced->addRow(CBMode2WithDTC = PLT_Named<QCheckBox>("CBMode2WithDTC", Text(322)));
    advanced->addRow(Note("LMode2WithDTC", 323));
    advanced->addRow(CBFastTimer = PLT_Named<QCheckBox>("CBFastTimer", Text(324)));
    advanced->addRow(Note("LFastTimer", 325));
    connect(CBFastTimer, &QCheckBox::clicked, this, &TFPreferences::CBFastTimerClick);
    // The box is never shown but still carries its setting: FormShow loads it and BOKClick stores
    // it again, so the value survives a visit to the window. It goes into no layout and therefore
    // needs its parent named here.
    CBSaveDiagBeforeClear = PLT_Named<QCheckBox>("CBSaveDiagBeforeClear", Text(225), advanced->parentWidget());
    CBSaveDiagBeforeClear->hide();
    CBSaveDiagBeforeClear->setEnabled(false);
    advanced->addRow(Beside({Label("LTempFile", 50), LTempFileSize = PLT_Named<QLabel>("LTempFileSize"),
                             SpeedButton("SBDeleteTemp", "RC_TRASH_ICON", 45, &TFPreferences::SBDeleteTempClick)}));
    PLT_SetBold(LTempFileSize);
    return page;
}

QWidget* TFPreferences::BuildReportPage() {
    QWidget* page = NewPage("PReport");
    QFormLayout* rows = RowsOf(page);
    rows->setRowWrapPolicy(QFormLayout::WrapAllRows);

    rows->addRow(Label("LCompany", 326), ECompany = PLT_Named<QLineEdit>("ECompany"));
    rows->addRow(Label("LCompanyLogo", 327),
                 Beside({ECompanyLogo = PLT_Named<QLineEdit>("ECompanyLogo"),
                         SpeedButton("SBDeletePath", "RC_TRASH_ICON", 45, &TFPreferences::SBDeletePathClick),
                         SpeedButton("SBOpenLogo", "RC_OPEN_ICON", 666, &TFPreferences::SBOpenLogoClick)}));

    IReportColor = PLT_Named<QLabel>("IReportColor");
    IReportColor->setFixedSize(20, 20);
    IReportColor->setScaledContents(true);
    IReportColor->setFrameShape(QFrame::Box);
    rows->addRow(Label("LTitleColor", 328), Beside({IReportColor, SpeedButton("SBReportColor", nullptr, 328,
                                                                              &TFPreferences::SBReportColorClick)}));

    rows->addRow(Label("LCompanyDetails", 329), MCompanyDetails = PLT_Named<QPlainTextEdit>("MCompanyDetails"));
    // Tab moves on to the next control instead of entering a tab character into the details.
    MCompanyDetails->setTabChangesFocus(true);
    MCompanyDetails->setLineWrapMode(QPlainTextEdit::NoWrap); // a line here is a line of the report
    return page;
}

QWidget* TFPreferences::BuildActions() {
    auto* panel = PLT_Named<QWidget>("PAction");
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins({});
    // Buttons appear in the order of the calls. The stretch between them keeps BDefault at the
    // left edge and the other two at the right.
    const auto add = [&](const char* name, std::int32_t textId, void (TFPreferences::*click)()) {
        auto* button = PLT_Named<QPushButton>(name, Text(textId));
        connect(button, &QPushButton::clicked, this, click);
        row->addWidget(button);
        return button;
    };
    BDefault = add("BDefault", 272, &TFPreferences::BDefaultClick);
    row->addStretch();
    BOK = add("BOK", 7, &TFPreferences::BOKClick);
    BCancel = add("BCancel", 34, &TFPreferences::BCancelClick);
    return panel;
}

// Without a glyph the button shows "...".
QWidget* TFPreferences::SpeedButton(const char* name, const char* glyph, std::int32_t hintId,
                                    void (TFPreferences::*click)()) {
    // A tool button never becomes the dialog's default button, so Enter stays with OK.
    auto* button = PLT_Named<QToolButton>(name);
    if (glyph)
        button->setIcon(RES_LoadGlyph(glyph));
    else
        button->setText("...");
    button->setToolTip(Text(hintId));
    connect(button, &QToolButton::clicked, this, click);
    return button;
}

// Loads the controls from the settings and has to run before the window is shown, because the
// constructor leaves them without values. A control added to a page needs its line here and its
// counterpart in BOKClick.
void TFPreferences::FormShow() {
    CBProtocol->setCurrentIndex(PREFS_GetProtocol());
    PREFS_DlgSetAutoDetect(*this, PREFS_GetAutoDetect());
    // findText gives -1 for a rate that is not offered, in which case 38400 is selected.
    const int rateIndex = CBSpeed->findText(QString::number(PREFS_GetBaudRate()));
    CBSpeed->setCurrentIndex(rateIndex >= 0 ? rateIndex : DefaultRateIndex);
    // Called directly because setCurrentIndex emits nothing when the index stays the same, which
    // would leave SelectedBaudRate unset.
    CBSpeedChange();
    ECOM->setText(QString::number(PREFS_GetComPort()));
    EInitTime->setText(QString::number(PREFS_GetInitWait()));

    PREFS_DlgShowVehicle(*this);

    CBRegion->setCurrentIndex(PREFS_GetUnit() == Imperial ? Imperial : 0); // as the conversions take it
    EFuelCost->setText(ToQt(UTL_FormatFloat("0.000", PREFS_GetFuelPrice())));
    ECurrency->setText(ToQt(PREFS_GetCurrency()));
    CBMode2WithDTC->setChecked(PREFS_GetMode2WithMode3());
    CBSaveDiagBeforeClear->setChecked(PREFS_GetSaveDiagBeforeErase());
    CBFastTimer->setChecked(PREFS_GetThread1ms());
    // setChecked does not emit clicked, so the scheduler has to be brought into line with the box
    // here.
    PREFS_DlgApplyFastTimer(*this);
    ShowTempFileSize();

    ECompany->setText(ToQt(PREFS_GetCompanyName()));
    ECompanyLogo->setText(ToQt(PREFS_GetLogoPath()));
    PREFS_DlgShowTitleColor(*this, PREFS_GetTitleColor());
    QStringList details;
    for (std::int32_t line = 0; line < PREFS_GetDetailsLineNb(); ++line)
        details += ToQt(PREFS_GetDetailsLine(line));
    MCompanyDetails->setPlainText(details.join('\n'));
}

void TFPreferences::TVSettingsCatChange() {
    const int page = TVSettingsCat->indexOfTopLevelItem(TVSettingsCat->currentItem());
    // The index is -1 when no item is current; the page shown then stays.
    if (page < 0)
        return;
    pages->setCurrentIndex(page);
    // The defaults concern only the controls of the interface page, so the button is hidden on the
    // others.
    BDefault->setVisible(page == static_cast<int>(PrefsPage::Interface));
}

void TFPreferences::CBAutoDetectClick() {
    PREFS_DlgSetAutoDetect(*this, CBAutoDetect->isChecked());
}

void TFPreferences::CBSpeedChange() {
    const int index = CBSpeed->currentIndex();
    SelectedBaudRate = BaudRates[index >= 0 ? index : DefaultRateIndex];
}

// Changes only the controls: automatic detection, 38400, port 1, a wait of 10 and the first
// protocol. Nothing reaches the settings until OK.
void TFPreferences::BDefaultClick() {
    PREFS_DlgSetAutoDetect(*this, true);
    CBSpeed->setCurrentIndex(DefaultRateIndex);
    ECOM->setText("1");
    EInitTime->setText("10");
    CBProtocol->setCurrentIndex(0);
}

void TFPreferences::ReadPortAndWait() {
    const auto port = PREFS_TypedComPort(ECOM);
    // The edit accepts ports up to 16 bits, but the setting holds 8, so 300 is refused here even
    // if it has a device path. The speed is stored only together with a valid port.
    if (port && std::in_range<std::uint8_t>(*port)) {
        PREFS_SetComPort(static_cast<std::uint8_t>(*port));
        // SelectedBaudRate is kept up to date by CBSpeedChange, so the box need not be read again.
        PREFS_SetBaudRate(SelectedBaudRate);
    } else if (ECOM->isEnabled() || ECOM->text() != QString::number(PREFS_GetComPort())) {
        // Not for a number from the settings file that is neither in use nor open to correction.
        DLG_ShowMessage(TR_GetText(280));
    }
    // Checked whatever became of the port, so two wrong entries give two messages. The wait may be
    // 0 to 32767.
    StoreOrComplain(TypedCount<std::int16_t>(EInitTime), PREFS_SetInitWait, 283);
}

// A wrong entry keeps its old value and does not hold up the others.
void TFPreferences::BOKClick() {
    // The steps only set values in memory terms of the form; PREFS_SaveAll comes after the last
    // setter so that it covers them together.
    ReadPortAndWait();
    PREFS_DlgReadVehicle(*this);
    PREFS_SetAutoDetect(CBAutoDetect->isChecked());
    PREFS_SetProtocol(CBProtocol->currentIndex());
    // The handler runs only on a real change. A stored unit other than 0 or 1 was shown as index
    // 0, so it counts as a change and becomes 0.
    if (CBRegion->currentIndex() != PREFS_GetUnit()) {
        PREFS_SetUnit(static_cast<std::uint8_t>(CBRegion->currentIndex()));
        if (unitChangeHandler)
            unitChangeHandler();
    }
    StoreOrComplain(UTL_StrToFloat(TextOf(EFuelCost)), PREFS_SetFuelPrice, 321);
    PREFS_SetCurrency(TextOf(ECurrency));
    PREFS_SetMode2WithMode3(CBMode2WithDTC->isChecked());
    PREFS_SetThread1ms(CBFastTimer->isChecked());
    PREFS_SetSaveDiagBeforeErase(CBSaveDiagBeforeClear->isChecked());
    PREFS_SetCompanyName(TextOf(ECompany));
    PREFS_SetLogoPath(TextOf(ECompanyLogo));
    // Lines are only ever added, so without clearing first each OK would append the details to the
    // old ones.
    PREFS_ClearDetailsLines();
    for (const std::string& line : UTL_SplitToList(MCompanyDetails->toPlainText().toStdString(), '\n'))
        PREFS_AddDetailsLine(line);
    PREFS_SaveAll();
    // The window closes even after a refused entry; the message has been shown and the old value
    // is kept.
    accept();
}

void TFPreferences::BCancelClick() {
    reject();
}

void TFPreferences::CBFastTimerClick() {
    PREFS_DlgApplyFastTimer(*this);
}

// A gear edit is left when the user moves on within the window. It also loses the focus to other windows, among them
// its own message, and to a click on OK, which checks it anyway, or on Cancel.
bool TFPreferences::eventFilter(QObject* watched, QEvent* event) {
    const auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && event->type() == QEvent::FocusOut) {
        // The cast relies on the event type tested just before: a FocusOut event is a QFocusEvent.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool tabbed = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
        // By the time of this event focusWidget() is the widget that was clicked, which is how OK
        // and Cancel are told apart from the other controls.
        const bool clicked = reason == Qt::MouseFocusReason && focusWidget() != BOK && focusWidget() != BCancel;
        if (tabbed || clicked) // queued: no box may open in the middle of a change of focus
            QMetaObject::invokeMethod(
                this, [this, edit] { EGear1Exit(edit); }, Qt::QueuedConnection);
    }
    // The event is only watched: it is passed on, so the edit still handles its own loss of focus.
    return QDialog::eventFilter(watched, event);
}

// Serves the edits of all gears, not just the first. It runs later from the event loop, so the
// window may have closed meanwhile, which isVisible() catches, and the text is read again at that
// moment.
void TFPreferences::EGear1Exit(const QLineEdit* edit) {
    if (isVisible() && !TypedGearSpeed(edit))
        DLG_ShowMessage(TR_GetText(WrongGearText));
}

void TFPreferences::SBVehOpenClick() {
    std::string folder = SYS_GetDataFolder();
    std::string path;
    if (!DLG_OpenFile(folder, path, TR_GetText(ProfileFilterText)))
        return;
    // The profile goes into the settings first and the page is then filled from them, so unsaved
    // entries on the page are replaced. After a failure the page stays as it is.
    if (PREFS_OpenProfile(path))
        PREFS_DlgShowVehicle(*this);
    else
        DLG_MessageBoxW(TR_GetText(674) + "\r\n" + path, TR_GetText(178), BoxKind::Error); // "Open file failed"
}

void TFPreferences::SBVehSaveClick() {
    std::string chosen = TextOf(EVehFileName);
    if (!DLG_SaveFile(SYS_GetDataFolder(), chosen, TR_GetText(ProfileFilterText)))
        return;
    const std::string path = PREFS_ProfilePath(chosen);
    if (!DLG_ConfirmOverwrite(path))
        return;
    // PREFS_SaveProfile receives only a path, so the page must be in the settings before it runs.
    // Reading it after both questions means that a cancelled save leaves the settings alone.
    PREFS_DlgReadVehicle(*this);
    if (PREFS_SaveProfile(path))
        EVehFileName->setText(ToQt(PREFS_ProfileName(path)));
    else
        DLG_ShowWriteError(path);
}

void TFPreferences::ShowTempFileSize() {
    LTempFileSize->setText(ToQt(SYS_FormatSize(SYS_FolderSize(SYS_GetLogFolder(), "log*.txt"))));
}

void TFPreferences::SBDeleteTempClick() {
    SYS_DeleteToRecycleBin(UTL_PathJoin(SYS_GetLogFolder(), "log_*.txt"));
    // The folder is measured again instead of showing zero, since files may remain.
    ShowTempFileSize();
}

void TFPreferences::SBOpenLogoClick() {
    std::string folder = SYS_GetDataFolder();
    std::string path;
    if (DLG_OpenFile(folder, path, "Fichier image (*.*)|*.*"))
        ECompanyLogo->setText(ToQt(path));
}

void TFPreferences::SBDeletePathClick() {
    // Clears only the edit; the stored path changes on OK.
    ECompanyLogo->clear();
}

void TFPreferences::SBReportColorClick() {
    // No colour comes back when none was chosen, and then both the setting and the swatch stay as
    // they are.
    if (const auto color = PLT_Presenter().ChooseColor(PREFS_GetTitleColor())) {
        PREFS_SetTitleColor(*color);
        PREFS_DlgShowTitleColor(*this, *color);
    }
}

void PREFS_ShowDialog(PrefsPage page) {
    TFPreferences dialog;
    // Making the item current calls TVSettingsCatChange, which brings up the page and shows or
    // hides BDefault. The value of page must therefore be a valid position in the tree.
    dialog.TVSettingsCat->setCurrentItem(dialog.TVSettingsCat->topLevelItem(static_cast<int>(page)));
    dialog.FormShow();
    PLT_Presenter().ShowModal(dialog);
}

// A port counts only if it is a whole number from 0 to 65535 and the platform has a device path
// for it. ReadPortAndWait and the device label share this test, so a number without a device shows
// an empty label.
std::optional<std::uint16_t> PREFS_TypedComPort(const QLineEdit* edit) {
    const auto port = TypedCount<std::uint16_t>(edit);
    return port && !PLT_ComDevicePath(*port).empty() ? port : std::nullopt;
}

QLabel* PREFS_NewDeviceLabel(QLineEdit* edit) {
    auto* label = PLT_Named<QLabel>("LDevice");
    label->setTextFormat(Qt::PlainText);
    // It takes the room that is left, so that the window does not move as the user types.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance("/dev/rfcomm000"));
    // textChanged also fires for setText, so the label follows when FormShow or BDefaultClick
    // fills the edit. Naming the label as context ends the connection when the label is destroyed.
    QObject::connect(edit, &QLineEdit::textChanged, label, [edit, label] {
        const auto port = PREFS_TypedComPort(edit);
        label->setText(port ? ToQt(PLT_ComDevicePath(*port)) : QString());
    });
    return label;
}

// Keeps one handler: a second call replaces the first, and an empty function switches the notice
// off.
void PREFS_SetUnitChangeHandler(std::function<void()> handler) {
    unitChangeHandler = std::move(handler);
}
