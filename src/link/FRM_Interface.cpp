/*
 * Shows the state of the link in a read-only grid of names and values. Small functions turn the
 * link's state into texts, LinkGrid collects them and fits its size to them, and the constructor
 * puts headings and buttons around the grid. The texts are read once, while the window is built,
 * so a later change of the link shows when the window is opened again. The driver button leads to
 * the system page that suits the type of link.
 */
#include "link/FRM_Interface.h"

#include "core/system_utils.h"
#include "core/translation.h"
#include "link/obd_link.h"
#include "link/usb_discovery.h"
#include "platform/presenter.h"
#include "platform/text_codec.h"
#include "platform/widgets.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

namespace {

// The grid grows from these for long texts and large fonts.
constexpr int RowHeight = 15;
constexpr int LabelWidth = 110;
constexpr int ValueWidth = 220;
constexpr int MaxValueWidth = 520;
constexpr int CellPadding = 8;

bool IsWifi() {
    return OBD_LinkType() == LinkType::Wifi;
}

std::string TypeText() {
    return IsWifi() ? "Wifi" : OBD_IsBluetooth() ? "Bluetooth" : "USB";
}

// The port and the rate are empty until a link has been opened.

std::string PortText() {
    if (IsWifi())
        return OBD_WifiPort() != 0 ? std::to_string(OBD_WifiPort()) + " (" + OBD_WifiAddress() + ')' : "";
    return OBD_ComPort() != 0 ? "COM" + LINK_PortText(OBD_ComPort()) : "";
}

std::string RateText() {
    return !IsWifi() && OBD_ComBaud() != 0 ? std::to_string(OBD_ComBaud()) : "";
}

std::string DriverText() {
    if (LINK_Mode() == LinkMode::Simulated)
        return "simulated"; // whatever device the port names, it is not the one answering
    // Wifi and Bluetooth count as having no chip, so no COM port is looked up for them. They end
    // at TypeText() below, as does a USB port whose chip is not one of the three.
    switch (IsWifi() || OBD_IsBluetooth() ? UsbChip::None : USB_ChipOfComPort(OBD_ComPort())) {
    case UsbChip::Ftdi:
        return "FTDI (FT232)";
    case UsbChip::SiliconLabs:
        return "Silicon Labs (CP210x)";
    case UsbChip::Prolific:
        return "Prolific (PL2303)";
    case UsbChip::None:
        break;
    }
    return TypeText();
}

QTableWidget* LinkGrid() {
    // The first row needs both conditions for text 35: an adapter that is connected and a link
    // that is still open. If either fails, it shows text 36.
    const std::pair<std::int32_t, std::string> rows[] = {
        {28, TR_GetText(OBD_IsConnected() && OBD_IsLinkOpen() ? 35 : 36)},
        {351, TypeText()},
        {352, PortText()},
        {353, RateText()},
        {354, DriverText()},
        {355, OBD_AdapterText(" ")},
    };
    auto* grid = PLT_Named<QTableWidget>("SGIntParam", static_cast<int>(std::size(rows)), 2);
    for (int row = 0; row < grid->rowCount(); ++row) {
        // The grid takes ownership of the items, so nothing here deletes them.
        grid->setItem(row, 0, new QTableWidgetItem(ToQt(TR_GetText(rows[row].first))));
        grid->setItem(row, 1, new QTableWidgetItem(ToQt(rows[row].second)));
    }
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setTabKeyNavigation(false);
    grid->setWordWrap(false);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();

    grid->verticalHeader()->setMinimumSectionSize(RowHeight);
    // A font 17 pixels high gives rows of 21; one of 11 or less leaves them at 15.
    grid->verticalHeader()->setDefaultSectionSize(std::max(RowHeight, grid->fontMetrics().height() + 4));
    grid->resizeColumnsToContents();
    // Reads the width that resizeColumnsToContents() has just set, so it has to follow that call.
    // A content width of 90 becomes 98 and is raised to 110.
    grid->setColumnWidth(0, std::max(grid->columnWidth(0) + CellPadding, LabelWidth));
    // Also bounded above, so that a long adapter text cannot stretch the window without limit: 600
    // becomes 608 and is cut to 520.
    grid->setColumnWidth(1, std::clamp(grid->columnWidth(1) + CellPadding, ValueWidth, MaxValueWidth));
    const int frame = 2 * grid->frameWidth();
    // The hidden headers still know the sum of their rows and columns. This comes after the sizes
    // are set, and must cover every cell because the grid cannot show scroll bars.
    grid->setFixedSize(grid->horizontalHeader()->length() + frame, grid->verticalHeader()->length() + frame);
    return grid;
}

QLabel* Heading(const char* name, std::int32_t textId) {
    auto* heading = PLT_Named<QLabel>(name, ToQt(TR_GetText(textId)));
    heading->setIndent(4); // as the cells' texts
    return heading;
}

} // namespace

TFInterface::TFInterface() : QDialog(PLT_OwnerWindow()) {
    setObjectName("FInterface");
    setWindowTitle(ToQt(TR_WindowTitle(TR_GetText(349))));

    QTableWidget* grid = LinkGrid();
    auto* drivers = PLT_Named<QPushButton>("BBDrivers", ToQt(TR_GetText(354) + "..."));
    auto* close = PLT_Named<QPushButton>("BBClose", ToQt(TR_GetText(37)));
    connect(drivers, &QPushButton::clicked, this, &TFInterface::BBDriversClick);
    connect(close, &QPushButton::clicked, this, &TFInterface::BBCloseClick);

    auto* page = new QGridLayout(this);
    page->setSizeConstraint(QLayout::SetFixedSize);
    page->setHorizontalSpacing(0);
    // Lines the second heading up with the grid's value column. The horizontal spacing of 0 serves
    // the same end.
    page->setColumnMinimumWidth(0, grid->columnWidth(0));
    page->setColumnStretch(1, 1);
    page->addWidget(Heading("LIntParam", 420), 0, 0);
    page->addWidget(Heading("LIntValue", 350), 0, 1);
    page->addWidget(grid, 1, 0, 1, 2);
    // Spans both columns, so that a long caption does not widen the first one and push the second
    // heading out of line.
    page->addWidget(drivers, 2, 0, 1, 2, Qt::AlignLeft);
    page->addWidget(close, 2, 1, Qt::AlignRight);
    close->setDefault(true);
    close->setFocus();
}

void TFInterface::BBDriversClick() {
    // Tests Wifi before Bluetooth, in the same order as TypeText(), so the page opened agrees with
    // the type shown.
    if (IsWifi())
        SYS_OpenNetworkConnections();
    else if (OBD_IsBluetooth())
        SYS_OpenBluetoothSettings();
    else
        SYS_OpenDeviceManager();
}

void TFInterface::BBCloseClick() {
    accept();
}

void INTF_ShowModal() {
    TFInterface window;
    PLT_Presenter().ShowModal(window);
}
