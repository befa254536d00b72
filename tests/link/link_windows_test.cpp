/*
 * Drives the Bluetooth, Wifi and information windows as a user would and checks what they accept,
 * store and show. Because the windows are modal, the user's part is set up beforehand as a
 * handler: WillType fills the edits of a set-up window, and LinkValues reads the information
 * window. The window is then opened, and its result is checked after it has closed. Both helpers
 * clear the earlier messages first, so the texts checked afterwards belong to the last window
 * shown.
 */
#include "core/scheduler.h"
#include "core/settings_file.h"
#include "link/FRM_Bluetooth.h"
#include "link/FRM_Interface.h"
#include "link/FRM_Wifi.h"
#include "link/link_settings.h"
#include "link/obd_link.h"
#include "platform/usb_devices.h"
#include "support/app_fixture.h"

#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

namespace {

class LinkWindows : public AppFixture {
protected:
    // The user of a set-up window types into its edits and presses Enter; when it stays open, Cancel.
    void WillType(const char* window, const std::map<std::string, QString>& edits) {
        dialogs.messages.clear();
        // The edits are copied because the handler runs later, when the caller's map is gone.
        dialogs.onForm[window] = [this, edits](QDialog& dialog) {
            // A set-up window holds the scheduler while it is open; the information window below
            // does not.
            EXPECT_FALSE(SCH_IsEnabled());
            for (const auto& [name, text] : edits)
                Find<QLineEdit>(dialog, name)->setText(text);
            QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
            // The window has to stay open exactly when it has complained. It is then cancelled, or
            // the call that opened it would not return.
            EXPECT_EQ(dialog.isVisible(), !dialogs.messages.empty());
            if (dialog.isVisible())
                Find<QPushButton>(dialog, "BCancel")->click();
        };
    }

    // The values of the information window. Its Drivers button is pressed too.
    StringList LinkValues() {
        StringList values;
        dialogs.messages.clear();
        dialogs.onForm["FInterface"] = [&](QDialog& window) {
            EXPECT_TRUE(SCH_IsEnabled());
            const auto* grid = Find<QTableWidget>(window, "SGIntParam");
            for (int row = 0; row < grid->rowCount(); ++row)
                values.push_back(grid->item(row, 1)->text().toStdString());
            // Pressed for the message with advice that it raises, which the tests look for in the
            // dialog texts.
            Find<QPushButton>(window, "BBDrivers")->click();
        };
        INTF_ShowModal();
        return values;
    }
};

TEST_F(LinkWindows, TheBluetoothPortIsSavedAtOnceAndOnlyWhenItNamesADevice) {
    WillType("FBluetooth", {{"ECOM", "66"}});
    BTH_ShowWizard();
    EXPECT_TRUE(BTH_Accepted());
    EXPECT_TRUE(SCH_IsEnabled());

    // Text, nothing, numbers below 1 and one that is too high. 65537 would pass as 1 if it were
    // cut to 16 bits.
    for (const char* text : {"COM5", "", "0", "-1", "129", "65537"}) {
        WillType("FBluetooth", {{"ECOM", text}});
        BTH_ShowWizard();
        EXPECT_THAT(dialogs.Texts(), ElementsAre("Wrong port COM number !")) << text;
        EXPECT_FALSE(BTH_Accepted()) << text;
    }

    dialogs.onForm["FBluetooth"] = [](QDialog& wizard) {
        // Device numbers start at port 65: the stored 66 gives rfcomm1, and 65 gives rfcomm0. The
        // label follows the typing before anything is accepted.
        EXPECT_EQ(Find<QLabel>(wizard, "LDevice")->text(), "/dev/rfcomm1");
        QTest::keyClicks(wizard.focusWidget(), "65"); // replaces the old number
        EXPECT_EQ(Find<QLabel>(wizard, "LDevice")->text(), "/dev/rfcomm0");
        QTest::keyClick(&wizard, Qt::Key_Escape);
    };
    BTH_ShowWizard();
    EXPECT_FALSE(BTH_Accepted());
    // Escape drops the 65 that was typed; both the value in use and the settings file keep 66.
    EXPECT_EQ(BTH_ComPort(), 66);
    EXPECT_EQ(PrefsIniFile().ReadInteger("Interface", "BTCOM", 0), 66);
}

TEST_F(LinkWindows, AWifiAddressIsStoredWithoutBlanksAndLeadingZeros) {
    // Blanks go even inside the address. Leading zeros do not mean octal: 010 is stored as 10, not
    // 8.
    const std::pair<const char*, const char*> cases[] = {
        {"  192.168. 0.11 ", "192.168.0.11"}, {"255.0.0.255", "255.0.0.255"}, {"010.000.001.099", "10.0.1.99"}};
    for (const auto& [typed, stored] : cases) {
        WillType("FWifi", {{"EIP", typed}, {"EPort", "65535"}});
        WIFI_ShowDialog();
        EXPECT_TRUE(WIFI_Accepted()) << typed;
        EXPECT_EQ(WIFI_Address(), stored);
    }

    // Starts again to show that the address and port come from the stored settings, not from
    // memory.
    Restart();
    dialogs.onForm["FWifi"] = [](QDialog& dialog) {
        EXPECT_EQ(Find<QLineEdit>(dialog, "EIP")->text(), "10.0.1.99");
        EXPECT_EQ(Find<QLineEdit>(dialog, "EPort")->text(), "65535");
    };
    WIFI_ShowDialog();
    EXPECT_FALSE(WIFI_Accepted());
}

TEST_F(LinkWindows, ARefusedWifiEntryChangesNeitherValue) {
    const auto expectRefused = [&](const char* address, const char* port, const StringList& messages) {
        SCOPED_TRACE(std::string(address) + " : " + port);
        WillType("FWifi", {{"EIP", address}, {"EPort", port}});
        WIFI_ShowDialog();
        EXPECT_EQ(dialogs.Texts(), messages);
        EXPECT_FALSE(WIFI_Accepted());
        // The first value of each pair may be valid on its own, but it must not be stored while
        // the other is refused.
        EXPECT_EQ(WIFI_Address(), "192.168.0.10");
        EXPECT_EQ(WIFI_Port(), 35000u);
    };
    // Too few or too many parts, a part above 255, hex, a sign, and a digit from another script.
    // 4294967297 is 2^32 + 1 and would pass as 1 if it overflowed 32 bits.
    for (const char* address : {"", "...", "192.168.0", "192.168.0.1.5", "192.168.0.", "192.168.0.256", "C0.A8.0.A",
                                "1.2.3.-4", "1.2.3.4294967297", "1.2.3.٤"})
        expectRefused(address, "23", {"Incorrect IP address"});
    for (const char* port : {"", "http", "0", "-23", "65536"})
        expectRefused("10.0.0.1", port, {"Incorrect port value "});
    // Both fields are checked even when the first fails, and the port is reported before the
    // address.
    expectRefused("x", "x", {"Incorrect port value ", "Incorrect IP address"});
}

TEST_F(LinkWindows, TheConnectionGoesWhereTheWifiDialogSays) {
    WifiAdapter adapter;
    Attach(adapter);
    Choose(form->CBInterfaceType, static_cast<int>(LinkType::Wifi));
    EXPECT_THAT(LinkValues(), ElementsAre("Not connected", "Wifi", "", "", "Wifi", ""));

    WillType("FWifi", {{"EIP", "127.000.000.001"}, {"EPort", QString::number(adapter.port)}});
    Click("BConnect");
    ASSERT_TRUE(RunUntil([] { return !OBD_LinkDescription().empty(); }));
    EXPECT_THAT(LinkValues(), ElementsAre("Connected", "Wifi", std::to_string(adapter.port) + " (127.0.0.1)", "",
                                          "Wifi", StartsWith("ELM327")));
    EXPECT_THAT(dialogs.Texts(), ElementsAre(HasSubstr("network settings")));
}

TEST_F(LinkWindows, TheInformationWindowDescribesASerialLink) {
    EXPECT_THAT(LinkValues(), ElementsAre("Not connected", "USB", "", "", "USB", ""));

    SerialAdapter adapter;
    OpenLink(adapter);
    OBD_SetLinkDescription("ELM327 v1.4b");
    OBD_SetAdapterId("STN1110");
    // The vendor and product numbers choose the driver text, and a pair that is not known falls
    // back to plain "USB". The Bluetooth rows show that the link type goes first, even with an
    // FTDI device on the port.
    const struct {
        LinkType type;
        std::uint16_t vendor, product;
        const char *typeText, *driver, *advice;
    } cases[] = {
        {LinkType::Elm327Usb, 0x0403, 0x6001, "USB", "FTDI (FT232)", "lsusb"},
        {LinkType::Elm323Usb, 0x10C4, 0xEA60, "USB", "Silicon Labs (CP210x)", "lsusb"},
        {LinkType::Rs232, 0x067B, 0x2303, "USB", "Prolific (PL2303)", "lsusb"},
        {LinkType::Elm327Usb, 0x1A86, 0x7523, "USB", "USB", "lsusb"},
        {LinkType::Bluetooth, 0x0403, 0x6001, "Bluetooth", "Bluetooth", "rfcomm"},
        {LinkType::BluetoothAutomatic, 0, 0, "Bluetooth", "Bluetooth", "rfcomm"},
    };
    for (const auto& test : cases) {
        OBD_SetLinkType(test.type);
        // The listed device carries the path of the open port; by that path the window can tell
        // which device belongs to the link.
        PLT_OverrideUsbSerialDevices(std::vector<UsbSerialDevice>{{test.vendor, test.product, adapter.path, "", ""}});
        EXPECT_THAT(LinkValues(), ElementsAre("Connected", test.typeText, "COM1 (" + adapter.path + ')', "38400",
                                              test.driver, "ELM327 v1.4b (STN1110)"));
        EXPECT_THAT(dialogs.Texts(), ElementsAre(HasSubstr(test.advice)));
    }
}

// Whatever the port names, the simulated adapter answers, and the window says so.
TEST_F(LinkWindows, TheInformationWindowDescribesTheSimulatedAdapter) {
    // Lists a real kind of device, so that a window or log that looked at the port rather than the
    // link mode would show its path or driver.
    PLT_OverrideUsbSerialDevices(std::vector<UsbSerialDevice>{{0x0403, 0x6001, "/dev/ttyUSB0", "", ""}});
    dialogs.confirm = true;
    dialogs.onForm["FSelectMake"] = [](QDialog& dialog) { Find<QPushButton>(dialog, "BNext")->click(); };
    Choose(form->CBConnection, static_cast<int>(LinkMode::Simulated));
    Click("BConnect");
    ASSERT_TRUE(RunUntil([&] { return form->BBReset->isEnabled(); }, 200'000));
    EXPECT_THAT(LinkValues(), ElementsAre("Connected", "USB", "COM1 (simulated)", "38400", "simulated", "DEMO"));
    EXPECT_THAT(ConnectionLog(), testing::IsSupersetOf({"- Comport 1 (simulated) opened at 38400 baud",
                                                        "- Comport setting detected : 1 (simulated) at 38400 baud"}));
    // No line of the log may name a device file, since none is opened in this mode.
    EXPECT_THAT(ConnectionLog(), Not(Contains(HasSubstr("/dev/"))));
}

} // namespace
