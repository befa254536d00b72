/*
 * Turns lines of eight hex digits, each a 32-bit support word, into a list of the PIDs whose bits
 * are set. The lines are typed by the user or, when connected, built from the ECU registry for the
 * chosen mode. Decode parses them into the form's bitmap, then walks the standard parameter table
 * of that mode and lists the entries whose PID is set. Building and testing must keep one bit
 * order: the highest bit of a line is its lowest PID. Choosing a mode changes the lines but not
 * the list, which waits for the next Decode.
 */
#include "ui/FRM_DecodePids.h"

#include "core/hex_utils.h"
#include "core/translation.h"
#include "link/obd_link.h"
#include "platform/presenter.h"
#include "platform/text_codec.h"
#include "platform/widgets.h"
#include "vehicle/ecu_registry.h"
#include "vehicle/parameters.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

// One choice of the mode box: its caption, the parameter class that names the PIDs, and the
// registry class that tells which are supported. The two classes are numbered separately, and two
// modes may share a registry class, as both entries with 5 do.
struct Mode {
    std::int32_t textId;
    ParamClass paramClass;
    std::uint8_t supportClass; // of the ECU registry
};
constexpr std::array<Mode, 6> Modes{{
    {482, ParamClass::CurrentData, 0},
    {483, ParamClass::FreezeFrame, 1},
    {484, ParamClass::O2TestId, 10},
    {485, ParamClass::OnBoardTestId, 5},
    {486, ParamClass::MonitorId, 5},
    {487, ParamClass::InfoType, 8},
}};

// Shown when no link is up, so that Decode has something to work on.
constexpr std::array<const char*, 3> SampleLines{"983B0017", "A003A001", "C0CC0000"};

// Height left to everything but the grid: a frame 570 high gives the grid 370.
constexpr int GridMarginPx = 200;

TFDecodePids* shownForm = nullptr;

const Mode& ChosenMode(const QComboBox* box) {
    // The index is -1 while the box is empty; the first mode then stands in.
    const int index = box->currentIndex();
    return Modes[index >= 0 && index < static_cast<int>(Modes.size()) ? index : 0];
}

QTableWidgetItem* Cell(const std::string& text) {
    auto* cell = new QTableWidgetItem(ToQt(text));
    cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
    return cell;
}

} // namespace

TFDecodePids::TFDecodePids() : QDialog(PLT_OwnerWindow()) {
    setObjectName("FDecodePids");
    setSizeGripEnabled(true);
    resize(532, 570);

    CBMode = PLT_Named<QComboBox>("CBMode");
    // `activated` fires on a user's choice only, so refilling the box in FormShow does not trigger
    // it; FormShow calls CBModeChange itself.
    connect(CBMode, &QComboBox::activated, this, &TFDecodePids::CBModeChange);
    BDecode = PLT_Named<QPushButton>("BDecode");
    connect(BDecode, &QPushButton::clicked, this, &TFDecodePids::BDecodeClick);
    BClear = PLT_Named<QPushButton>("BClear");
    connect(BClear, &QPushButton::clicked, this, &TFDecodePids::BClearClick);
    // Push buttons in a QDialog are auto-default, and Enter in a line would otherwise press one of
    // them.
    BDecode->setAutoDefault(false);
    BClear->setAutoDefault(false);

    PPIDDecoder = PLT_Named<QWidget>("PPIDDecoder");
    PPIDDecoder->setFixedHeight(41);
    PPIDDecoder->setAutoFillBackground(true);
    auto* panel = new QHBoxLayout(PPIDDecoder);
    panel->setContentsMargins(8, 6, 8, 6);
    panel->addWidget(CBMode);
    panel->addStretch();
    panel->addWidget(BDecode);
    panel->addWidget(BClear);

    auto* bevel = PLT_Named<QFrame>("Bevel11");
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);

    auto* lines = new QGridLayout;
    lines->setContentsMargins(12, 8, 12, 8);
    lines->setHorizontalSpacing(8);
    for (std::size_t i = 0; i < LLine.size(); ++i) {
        const std::string number = std::to_string(i + 1);
        LLine[i] = PLT_Named<QLabel>(("LLine" + number).c_str());
        PLT_SetBold(LLine[i]);
        ELine[i] = PLT_Named<QLineEdit>(("ELine" + number).c_str());
        ELine[i]->setFixedWidth(124);
        const int row = static_cast<int>(i % 4);
        const int column = i < 4 ? 0 : 3;
        lines->addWidget(LLine[i], row, column);
        lines->addWidget(ELine[i], row, column + 1);
    }
    lines->setColumnStretch(2, 1);
    lines->setColumnStretch(5, 1);

    SGPIDDecoder = PLT_Named<QTableWidget>("SGPIDDecoder", 1, 2);
    SGPIDDecoder->verticalHeader()->hide();
    SGPIDDecoder->verticalHeader()->setDefaultSectionSize(20);
    SGPIDDecoder->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    SGPIDDecoder->setColumnWidth(0, 48);
    SGPIDDecoder->setColumnWidth(1, 465);
    SGPIDDecoder->setSelectionMode(QAbstractItemView::ContiguousSelection);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(PPIDDecoder);
    page->addWidget(bevel);
    page->addLayout(lines);
    page->addStretch();
    page->addWidget(SGPIDDecoder);
}

void TFDecodePids::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFDecodePids::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FormResize();
}

void TFDecodePids::FormShow() {
    PLT_SetColor(PPIDDecoder, QPalette::Window, 0x646464);
    setWindowTitle(ToQt(TR_WindowTitle(TR_GetText(471))));
    BDecode->setText(ToQt(TR_GetText(472)));
    BClear->setText(ToQt(TR_GetText(473)));
    for (std::size_t i = 0; i < LLine.size(); ++i)
        LLine[i]->setText(ToQt(TR_GetText(474 + static_cast<std::int32_t>(i))));

    // This runs at every show, so without the clear the modes would be listed again each time.
    CBMode->clear();
    for (const Mode& mode : Modes)
        CBMode->addItem(ToQt(TR_GetText(mode.textId)));
    CBMode->setCurrentIndex(0);

    if (!OBD_IsConnected()) {
        for (std::size_t i = 0; i < SampleLines.size(); ++i)
            ELine[i]->setText(SampleLines[i]);
    } else {
        CBModeChange();
    }
    SGPIDDecoder->setHorizontalHeaderLabels({ToQt(TR_GetText(113)), ToQt(TR_GetText(114))});
}

void TFDecodePids::FormResize() {
    SGPIDDecoder->setFixedHeight(std::max(frameGeometry().height() - GridMarginPx, 40));
}

void TFDecodePids::CBModeChange() {
    // Without a link the lines keep what was typed, or the samples.
    if (!OBD_IsConnected())
        return;
    const std::uint16_t header = ECU_CurrentHeader();
    const std::uint8_t supportClass = ChosenMode(CBMode).supportClass;
    for (std::uint32_t n = 1; n <= ELine.size(); ++n) {
        std::uint32_t word = 0;
        // The registry holds PIDs up to 255; the last bit of line 8 stays clear.
        for (std::uint32_t pid = 32 * (n - 1) + 1; pid <= 32 * n && pid <= 255; ++pid) {
            if (ECU_IsPidSupported(header, supportClass, static_cast<std::uint8_t>(pid)))
                word |= 1u << (32 * n - pid);
        }
        ELine[n - 1]->setText(ToQt(HEX_FromU32(word, 8)));
    }
}

void TFDecodePids::BDecodeClick() {
    // DPID_ParseLine writes nothing for a blank line, so this reset is what makes one mean "no
    // PID" instead of keeping the bits of the last decode.
    bitmap.fill(0);
    for (std::size_t n = 0; n < ELine.size(); ++n) {
        const std::string line = ELine[n]->text().toStdString();
        // The first malformed line stops here, before the grid is touched, so the previous list
        // stays on screen.
        if (!DPID_ParseLine(line, std::span<std::uint8_t, 4>(bitmap.data() + 4 * n, 4))) {
            PLT_Presenter().ShowMessageBox(
                {TR_GetStored(8), TR_GetTextArg(488, std::to_string(n + 1)), BoxKind::Plain, TR_GetText(7), {}});
            return;
        }
    }

    // Drops the earlier list but leaves one blank row, which the first match overwrites and which
    // remains if nothing matches.
    SGPIDDecoder->setRowCount(1);
    SGPIDDecoder->setItem(0, 0, Cell(""));
    SGPIDDecoder->setItem(0, 1, Cell(""));
    const ParamClass paramClass = ChosenMode(CBMode).paramClass;
    const std::uint32_t count = PARAM_Count(PARAM_StandardTable, paramClass);
    int listed = 0;
    for (std::uint32_t index = 0; index < count; ++index) {
        const std::vector<std::uint8_t> request = PARAM_RequestPid(paramClass, index);
        // The emptiness test must come first, as front() needs an element. Table entries that
        // share a PID are all listed when its bit is set.
        if (request.empty() || !DPID_IsPidSet(*this, request.front()))
            continue;
        if (listed > 0)
            SGPIDDecoder->setRowCount(listed + 1);
        SGPIDDecoder->setItem(listed, 0, Cell(PARAM_Key(paramClass, index)));
        SGPIDDecoder->setItem(listed, 1, Cell(TR_GetText(PARAM_TextId(paramClass, index))));
        ++listed;
    }
}

void TFDecodePids::BClearClick() {
    for (QLineEdit* line : ELine)
        line->clear();
}

// Blanks and line ends are dropped, so "98 3B 00 17" reads as "983B0017". An empty line succeeds
// and leaves `out` untouched; anything else must be exactly eight digits, with A to F in capitals.
bool DPID_ParseLine(std::string_view line, std::span<std::uint8_t, 4> out) {
    std::string digits;
    for (const char c : line) {
        if (c != ' ' && c != '\r' && c != '\n')
            digits += c;
    }
    if (digits.empty())
        return true;
    if (digits.size() != 8)
        return false;
    for (const char c : digits) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    }
    // High byte first, so that the lowest PIDs come first in the bitmap, as DPID_IsPidSet expects.
    UTL_PutBE32(out, HEX_ToU32(digits, 8));
    return true;
}

bool DPID_IsPidSet(const TFDecodePids& form, std::uint32_t pid) {
    // PID 0 has no bit, and pid - 1 would wrap to an index far outside the bitmap.
    if (pid == 0 || pid > 255)
        return false;
    return (form.bitmap[(pid - 1) / 8] & (0x80u >> ((pid - 1) % 8))) != 0;
}

void DPID_ShowModal() {
    TFDecodePids form;
    shownForm = &form;
    PLT_Presenter().ShowModal(form);
    shownForm = nullptr;
}
