/*
 * Drives the needle dashboard window: it reads the layout file, loads and scales the pictures,
 * lays out the LCD and turns button presses into events. A showing first runs FitToScreen, which
 * settles DialScale, and then FormShow, which sizes everything by that scale. FormShow copies the
 * layout's needle values into the shared DASH_State(), and LoadPictures adds the bitmaps there.
 * Closing stops the consumption run, stores the window's unfitted place and drops those bitmaps.
 * The free functions at the end reach the window through FConsumption and give a neutral answer
 * when there is none.
 */
#include "livedata/FRM_Consumption.h"

#include "core/FRM_Preferences.h"
#include "core/environment.h"
#include "core/event_queue.h"
#include "core/settings_file.h"
#include "core/translation.h"
#include "livedata/FRM_StatsConsumption.h"
#include "livedata/consumption.h"
#include "livedata/dashboard.h"
#include "platform/ini_file.h"
#include "platform/presenter.h"
#include "platform/text_codec.h"
#include "platform/widgets.h"

#include <QBitmap>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSvgRenderer>
#include <QToolButton>

#include <optional>

// Set by the constructor and cleared by the destructor; the DASH_ functions below test it before
// use.
TFConsumption* FConsumption = nullptr;

namespace {

std::optional<std::string> layoutFolder; // the application's own unless a test gives another

constexpr std::uint32_t Olive = 0x008080; // 0x00BBGGRR: red 128, green 128, blue 0

// The page buttons' glyphs: a flat wedge, 32 x 8.
QIcon Wedge(bool right) {
    QPixmap glyph(32, 8);
    glyph.fill(Qt::transparent);
    QPainter painter(&glyph);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x30, 0x30, 0x30));
    // The points run from x 4 to x 28, leaving 4 clear pixels at each end of the 32; the tip lies
    // at half height, y 4.
    const QPolygonF wedge = right ? QPolygonF({{4, 0}, {28, 4}, {4, 8}}) : QPolygonF({{28, 0}, {4, 4}, {28, 8}});
    painter.drawPolygon(wedge);
    return QIcon(glyph);
}

// Any picture Qt reads, and SVG drawings at the size asked for; null when the file cannot be read.
QPixmap LoadPicture(const std::string& path, QSize size = {}) {
    const QString file = ToQt(path);
    if (QFileInfo(file).suffix().compare("svg", Qt::CaseInsensitive) == 0) {
        QSvgRenderer renderer(file);
        if (!renderer.isValid())
            return {};
        // A default QSize is -1 x -1 and so not valid, which is how a caller asks for the
        // drawing's own size: the dial is loaded with a size, the needles without.
        QPixmap picture(size.isValid() ? size : renderer.defaultSize());
        // A new pixmap's content is undefined, so it is cleared before the drawing goes on it.
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        renderer.render(&painter);
        return picture;
    }
    QPixmap picture;
    // The isFile test also turns away a folder, which is what the path is when the layout gives no
    // file name.
    if (!QFileInfo(file).isFile() || !picture.load(file))
        return {};
    return size.isValid() ? picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation) : picture;
}

// The colour of the bottom-left pixel is the needle picture's see-through colour.
QPixmap Transparent(const QPixmap& picture) {
    // A null picture has no bottom-left pixel to read.
    if (picture.isNull())
        return picture;
    const QImage image = picture.toImage();
    const QColor key = image.pixelColor(0, image.height() - 1);
    QPixmap result = picture;
    // MaskInColor makes the pixels of exactly this colour see-through; a slightly different shade
    // stays visible.
    result.setMask(picture.createMaskFromColor(key, Qt::MaskInColor));
    return result;
}

void ShowLoadError(const std::string& path) {
    PLT_Presenter().ShowMessageBox({.caption = TR_GetStored(8),
                                    .text = "Cannot open the picture \"" + path + "\".",
                                    .kind = BoxKind::Error,
                                    .okCaption = "OK",
                                    .cancelCaption = ""});
}

} // namespace

// The places and captions given here are starting values; FormShow sets most of them again from
// the layout and the current language. The object name, FConsumption and all controls are in place
// before FormCreate gives the window its geometry.
TFConsumption::TFConsumption(QWidget* owner)
    : QDialog(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      CBDashType(PLT_Named<QComboBox>("CBDashType", this)), BStart(PLT_Named<QPushButton>("BStart", "Start", this)),
      BStop(PLT_Named<QPushButton>("BStop", "Stop", this)),
      BSettings(PLT_Named<QPushButton>("BSettings", "Parameters", this)),
      BStats(PLT_Named<QPushButton>("BStats", "Statistics", this)), IBackGround(PLT_Named<QLabel>("IBackGround", this)),
      PLCD(PLT_Named<QFrame>("PLCD", this)), BBPrev(PLT_Named<QToolButton>("BBPrev", this)),
      BBNext(PLT_Named<QToolButton>("BBNext", this)) {
    setObjectName("FConsumption");
    setWindowTitle("Consumption");
    FConsumption = this;
    QFont font = this->font();
    font.setPixelSize(11);
    setFont(font);

    CBDashType->setGeometry(280, 0, 217, 22);
    const QPushButton* buttons[] = {BStart, BStop, BSettings, BStats};
    for (int i = 0; i < 4; ++i)
        const_cast<QPushButton*>(buttons[i])->setGeometry(70 * i, 0, 70, 21);
    IBackGround->setGeometry(184, 136, 401, 129);
    IBackGround->setScaledContents(true);
    static const char* const needleNames[] = {"INeedle1", "INeedle2", "INeedle3", "INeedle4"};
    static const char* const lineNames[] = {"LLine1", "LLine2", "LLine3", "LLine4"};
    for (int i = 0; i < DASH_NeedleCount; ++i) {
        INeedle[i] = PLT_Named<QLabel>(needleNames[i], this);
        INeedle[i]->setGeometry(184, 296 + 48 * i, 120, 30);
        // The needle labels lie over the dial: the first attribute lets it show through, the
        // second passes mouse events to what is underneath.
        INeedle[i]->setAttribute(Qt::WA_TranslucentBackground);
        INeedle[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The LCD lines are children of PLCD, so their positions count from its corner and they
        // move with it.
        LLine[i] = PLT_Named<QLabel>(lineNames[i], PLCD);
        LLine[i]->setText(QString("Line%1").arg(i + 1));
        LLine[i]->move(1, 10 * i);
    }
    PLCD->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PLCD->setAutoFillBackground(true);
    PLT_SetColor(PLCD, QPalette::Window, Olive);
    PLCD->setGeometry(464, 351, 139, 90);
    BBPrev->setIcon(Wedge(false));
    BBNext->setIcon(Wedge(true));
    BBPrev->setIconSize({32, 8});
    BBNext->setIconSize({32, 8});
    BBPrev->setAutoRaise(true);
    BBNext->setAutoRaise(true);
    BBPrev->setGeometry(464, 447, 70, 12);
    BBNext->setGeometry(528, 447, 65, 12);

    connect(BStart, &QPushButton::clicked, this, &TFConsumption::BStartClick);
    connect(BStop, &QPushButton::clicked, this, &TFConsumption::BStopClick);
    connect(BSettings, &QPushButton::clicked, this, &TFConsumption::BSettingsClick);
    connect(BStats, &QPushButton::clicked, this, &TFConsumption::BStatsClick);
    // The activated signal comes from a user's choice, not from setCurrentIndex, so filling the
    // list in FormShow does not call the handler.
    connect(CBDashType, &QComboBox::activated, this, &TFConsumption::CBDashTypeChange);
    connect(BBNext, &QToolButton::clicked, this, &TFConsumption::BBNextClick);
    connect(BBPrev, &QToolButton::clicked, this, &TFConsumption::BBPrevClick);
    FormCreate();
    DLG_SetParentBounds(DlgParent::Dashboard, DASH_DashFormBounds);
}

// The bitmaps sit in the shared state and would outlive the window, so they are released by hand.
// The bounds function is withdrawn as well, before FConsumption becomes null.
TFConsumption::~TFConsumption() {
    DLG_SetParentBounds(DlgParent::Dashboard, nullptr);
    for (DashNeedle& needle : DASH_State().needles)
        needle.Bitmap = {};
    FConsumption = nullptr;
}

void TFConsumption::FormCreate() {
    // A stored width of -1 stands for no stored place: the window then gets 1024 x 517 in the
    // middle of the primary screen. On 1920 x 1080 that puts it at 448, 281.
    if (PREFS_ReadDashWidth() == -1) {
        const QRect screen =
            QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect(0, 0, 1024, 768);
        move((screen.width() - 1024) / 2, (screen.height() - 517) / 2);
        resize(1024, 517);
        placement = fitted = QRect(pos(), size());
        return;
    }
    const int top = PREFS_ReadDashTop();
    const int left = PREFS_ReadDashLeft();
    const int height = PREFS_ReadDashHeight();
    const int width = PREFS_ReadDashWidth();
    move(left, top);
    // A stored size below 100, zero and negative ones included, is raised to 100.
    resize(std::max(width, 100), std::max(height, 100));
    placement = fitted = QRect(pos(), size());
}

void TFConsumption::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance on restoring a minimised
    // window; they must not reset the display. FitToScreen goes first because FormShow lays
    // everything out by DialScale.
    if (!event->spontaneous()) {
        FitToScreen();
        FormShow();
    }
}

QRect TFConsumption::Placement() const {
    const QRect now(pos(), size());
    if (DialScale == 1.0)
        return now;
    // Not moved or resized since the fitting, so the remembered place still holds.
    if (now == fitted)
        return placement;
    const QMargins frame = PLT_FrameMargins(*this);
    // pos() is the frame's corner but size() excludes the frame, so both rectangles are grown by
    // the margins before their centres are matched. Without a frame, a fitted window 800 wide at x
    // 100 has its centre at 499; a placement 1024 wide then starts at 499 - 511 = -12. Its size is
    // kept even if the user resized the fitted window.
    QRect placed({}, placement.size().grownBy(frame));
    placed.moveCenter(QRect(now.topLeft(), now.size().grownBy(frame)).center());
    return {placed.topLeft(), placement.size()};
}

void TFConsumption::FitToScreen() {
    const QRect area = PLT_MainScreenArea(*this);
    if (area.isNull())
        return;
    // Placement() depends on the old DialScale and fitted, so it must be taken before either is
    // overwritten. Fitting from the full-size place, not from the present size, keeps the dial
    // from shrinking further at each showing.
    placement = Placement();
    const DashFit fit = DASH_FitWindow(placement, PLT_FrameMargins(*this), area);
    DialScale = fit.scale;
    if (fit.geometry.size() != size())
        resize(fit.geometry.size());
    if (fit.geometry.topLeft() != pos())
        move(fit.geometry.topLeft());
    // Read back from the window, so that the comparison in Placement() is with what it really
    // took.
    fitted = QRect(pos(), size());
}

int TFConsumption::Scaled(int length) const {
    // Rounded to the nearest pixel: at scale 0.75 a length of 53 gives 39.75 and so 40.
    return DialScale == 1.0 ? length : qRound(length * DialScale);
}

// Runs at each showing and again on Start and Stop, so it must bring the display back to its
// initial state from any earlier one. EV_DashShown is posted first, even if a picture then fails
// to load.
bool TFConsumption::FormShow() {
    EVQ_Post(EV_DashShown);
    setWindowTitle(ToQt(TR_GetStored(8) + " - " + TR_GetText(419)));
    BStart->setText(ToQt(TR_GetText(530)));
    BStop->setText(ToQt(TR_GetText(533)));
    BSettings->setText(ToQt(TR_GetText(420)));
    BStats->setText(ToQt(TR_GetText(421)));

    CBDashType->clear();
    for (const std::int32_t text : {422, 423, 424})
        CBDashType->addItem(ToQt(TR_GetText(text)));
    CBDashType->setCurrentIndex(CONS_GetDashType());
    // setCurrentIndex does not raise activated, so the handler is called directly.
    CBDashTypeChange();

    const std::string folder = DASH_LayoutFolder();
    const std::string layoutPath = folder + "dsh_config.ini";
    const IniFile layout(layoutPath);
    const DashBackground background = DASH_ReadBackground(layout, layoutPath);
    DashWidth = background.DashWidth;
    DashHeight = background.DashHeight;
    DashFileName = layout.ReadString("BackGround", "DashFileName", "");
    const int screenLeft = background.ScreenLeft;
    const int screenTop = background.ScreenTop;
    DashState& state = DASH_State();
    for (int n = 0; n < DASH_NeedleCount; ++n) {
        const std::string section = "Needle" + std::to_string(n + 1);
        DashNeedle& needle = state.needles[n];
        // A missing key reads as 0.
        const auto integer = [&](const char* key) { return layout.ReadInteger(section, key, 0); };
        needle.Width = integer("Width");
        needle.Height = integer("Height");
        needle.BackRotCenterX = integer("BackRotCenterX");
        needle.BackRotCenterY = integer("BackRotCenterY");
        needle.NeedleRotCenterX = integer("NeedleRotCenterX");
        needle.NeedleRotCenterY = integer("NeedleRotCenterY");
        needle.NeedleInitPos = integer("NeedleInitPos");
        needle.NeedleMinPos = integer("NeedleMinPos");
        needle.NeedleMaxPos = integer("NeedleMaxPos");
        needle.NeedleClockWise = integer("NeedleClockWise") != 0 ? 1 : 0;
        needle.NeedleMinValue = integer("NeedleMinValue");
        needle.NeedleMaxValue = integer("NeedleMaxValue");
        needle.PID = integer("PID");
        needle.FileName = layout.ReadString(section, "FileName", "");
    }

    // The button row, centred on the dial; on a dial narrower than the row it starts at the left edge, so that no
    // control is pushed out of the window.
    const int rowWidth = BStart->width() + BStop->width() + BSettings->width() + BStats->width() + CBDashType->width();
    // The row is 4 x 70 + 217 = 497 wide. A dial 1024 wide starts it at (1024 - 497) / 2 = 263; at
    // scale 0.4 the dial is 410 wide, the result is -43, and the row starts at 0.
    int left = std::max((Scaled(DashWidth) - rowWidth) / 2, 0);
    for (QWidget* control : std::initializer_list<QWidget*>{CBDashType, BStart, BStop, BSettings, BStats}) {
        control->move(left, 0);
        left += control->width();
    }

    // On failure the LCD keeps its earlier lines, page and place, and BStartClick does not start a
    // run.
    if (!LoadPictures(folder))
        return false;

    state.lcdPage = 0;
    for (std::string& line : state.lcdLines)
        line = std::string(17, ' ');
    QFont lcdFont("Courier");
    lcdFont.setFamilies({"Courier", "Liberation Mono", "DejaVu Sans Mono"});
    lcdFont.setStyleHint(QFont::Monospace);
    // The text stays at least 6 pixels high: at scale 0.4, 11 would shrink to 4.
    lcdFont.setPixelSize(std::max(6, Scaled(11)));
    for (QLabel* line : LLine) {
        line->setAutoFillBackground(true);
        PLT_SetColor(line, QPalette::Window, Olive);
        PLT_SetColor(line, QPalette::WindowText, 0x000000);
        line->setFont(lcdFont);
    }
    DASH_ShowLcdPage();
    // Sized after the font and the page are set, because a label's size follows both; the first
    // line's width then decides the width of the LCD.
    for (QLabel* line : LLine)
        line->adjustSize();
    PLT_SetColor(PLCD, QPalette::Window, Olive);

    // The LCD's place is on the dial, so it follows the dial's scale.
    const int lcdLeft = Scaled(screenLeft);
    const int lcdTop = Scaled(screenTop);
    PLCD->setGeometry(lcdLeft - 2, lcdTop - 2, LLine[0]->width() + 4, Scaled(53));
    // The line pitch is rounded once and then multiplied, so the gaps stay equal. At full size the
    // lines start at 1, 14, 27 and 40, and 40 + 13 fills the height of 53.
    for (int i = 0; i < 4; ++i)
        LLine[i]->move(1, 1 + Scaled(13) * i);
    // LoadPictures has just raised the needles, so the LCD and then the page buttons are raised
    // after it to stay on top.
    PLCD->raise();
    const int half = PLCD->width() / 2;
    // With lcdTop at 100 and full size, the LCD covers rows 98 to 150 and the buttons start at
    // 152.
    const int pageTop = lcdTop + Scaled(53) - 1; // just under the LCD
    BBPrev->setGeometry(PLCD->x(), pageTop, half, BBPrev->height());
    BBNext->setGeometry(PLCD->x() + half, pageTop, half, BBNext->height());
    BBPrev->raise();
    BBNext->raise();
    return true;
}

// Loads the dial first and then the needles in order, stopping with one message at the first that
// fails. Needles before the failing one keep their new bitmaps; later ones are left as they were.
bool TFConsumption::LoadPictures(const std::string& folder) {
    // At least one pixel each way, since a layout without dimensions can give 0.
    const QSize dialSize(std::max(Scaled(DashWidth), 1), std::max(Scaled(DashHeight), 1));
    IBackGround->setGeometry(QRect({0, 0}, dialSize));
    IBackGround->lower();
    const std::string dial = folder + DashFileName;
    const QPixmap picture = LoadPicture(dial, dialSize);
    if (DashFileName.empty() || picture.isNull()) {
        ShowLoadError(dial);
        return false;
    }
    IBackGround->setPixmap(picture);

    DashState& state = DASH_State();
    for (int n = 0; n < DASH_NeedleCount; ++n) {
        DashNeedle& needle = state.needles[n];
        // Emptied first, so that a needle whose file fails does not keep the picture of an earlier
        // set-up.
        needle.Bitmap = {};
        const std::string path = folder + needle.FileName;
        const QPixmap bitmap = needle.FileName.empty() ? QPixmap() : LoadPicture(path);
        if (bitmap.isNull()) {
            ShowLoadError(path);
            return false;
        }
        needle.Bitmap = Transparent(bitmap);
        INeedle[n]->raise();
        // Needle numbers start at 1 here, array positions at 0. FirstDraw is set after this draw,
        // so it stands at 1 when the set-up ends.
        DASH_DrawNeedle(n + 1, needle.NeedleInitPos);
        needle.FirstDraw = 1;
    }
    return true;
}

void TFConsumption::done(int result) {
    // The test must precede QDialog::done, which hides the window. Closing a window that is
    // already hidden therefore stores nothing and stops nothing.
    if (isVisible())
        FormClose();
    QDialog::done(result);
}

void TFConsumption::FormClose() {
    // The run is stopped before the needle bitmaps are dropped; the next FormShow loads them
    // again.
    CONS_Stop();
    // The placement itself, not its fitting to this screen: a larger screen shows the dial whole again.
    const QRect placed = Placement();
    PREFS_WriteDashLeft(placed.x());
    PREFS_WriteDashTop(placed.y());
    PREFS_WriteDashWidth(placed.width());
    PREFS_WriteDashHeight(placed.height());
    for (DashNeedle& needle : DASH_State().needles)
        needle.Bitmap = {};
}

void TFConsumption::BStartClick() {
    // The set-up is run again first, which puts the needles at their initial positions and blanks
    // the LCD; the start event follows if every picture loaded.
    if (FormShow())
        EVQ_Post(EV_DashStart);
}

void TFConsumption::BStopClick() {
    // Posted before FormShow, and so ahead of the EV_DashShown it posts. The stop goes out whether
    // or not the pictures load afterwards.
    EVQ_Post(EV_DashStop);
    FormShow();
}

void TFConsumption::BSettingsClick() {
    PREFS_ShowDialog(PrefsPage::Vehicle);
}

void TFConsumption::BStatsClick() {
    CSTAT_Show();
}

void TFConsumption::CBDashTypeChange() {
    // The position in the list is itself the type number: texts 422, 423 and 424 give 0, 1 and 2.
    CONS_SetDashType(static_cast<std::uint16_t>(CBDashType->currentIndex()));
}

void TFConsumption::BBNextClick() {
    DashState& state = DASH_State();
    // Past the last page it returns to the first: with three pages, 0, 1, 2, 0. The handler
    // changes the page number and draws nothing itself.
    if (++state.lcdPage >= CONS_PageCount())
        state.lcdPage = 0;
    BStart->setFocus();
}

void TFConsumption::BBPrevClick() {
    DashState& state = DASH_State();
    // From the first page it goes to the last: with three pages, 0 becomes 2.
    state.lcdPage = state.lcdPage == 0 ? static_cast<std::uint8_t>(CONS_PageCount() - 1)
                                       : static_cast<std::uint8_t>(state.lcdPage - 1);
    BStart->setFocus();
}

void DASH_CreateWindows(QWidget* mainWindow) {
    // The pointer is not kept here: the constructor stores it in FConsumption, and the parent
    // window deletes the object.
    new TFConsumption(mainWindow);
    CSTAT_CreateWindow(mainWindow);
}

void DASH_ShowDashboard() {
    if (!FConsumption)
        return;
    // On a window already visible this raises no show event, so a running display is not reset; it
    // just comes to the front.
    FConsumption->show();
    FConsumption->raise();
}

void DASH_EnableDashType(bool enabled) {
    if (FConsumption)
        FConsumption->CBDashType->setEnabled(enabled);
}

FormBounds DASH_DashFormBounds() {
    if (!FConsumption)
        return {};
    // The outer rectangle, title bar and borders included.
    const QRect frame = FConsumption->frameGeometry();
    return {frame.top(), frame.left(), frame.height(), frame.width()};
}

std::string DASH_LayoutFolder() {
    return layoutFolder ? *layoutFolder : SYS_GetAppFolder() + "/bin/dash/dsh1/";
}

void DASH_OverrideLayoutFolder(std::optional<std::string> folder) {
    layoutFolder = std::move(folder);
}

QLabel* DASH_NeedleImage(int number) {
    // Numbers run from 1 to DASH_NeedleCount; another number gives null, as a missing window does.
    return FConsumption && number >= 1 && number <= DASH_NeedleCount ? FConsumption->INeedle[number - 1] : nullptr;
}

QPoint DASH_DialOrigin() {
    return FConsumption ? FConsumption->IBackGround->pos() : QPoint();
}

double DASH_DialScale() {
    return FConsumption ? FConsumption->DialScale : 1.0;
}

QLabel* DASH_LcdLabel(int line) {
    // Lines count from 0, unlike the needle numbers.
    return FConsumption && line >= 0 && line < 4 ? FConsumption->LLine[line] : nullptr;
}
