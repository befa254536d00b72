// Every window opens with its whole frame inside the screen that shows the main window (the tests' screen is
// 1280 x 1024), wherever the main window stands and however large it is.
#include "core/dialogs.h"
#include "core/settings_file.h"
#include "core/system_utils.h"
#include "support/app_fixture.h"
#include "support/local_http_server.h"
#include "ui/FRM_DiagLoadRecord.h"
#include "ui/FRM_LocConnector.h"
#include "ui/FRM_SelectECU.h"
#include "ui/FRM_SelectMake.h"

#include <QApplication>
#include <QNetworkProxy>
#include <QScreen>

namespace {

const QRect Screen(0, 0, 1280, 1024);

struct Opening {
    const char* form;         // its object name
    const char* menuItem;     // as the user opens it
    void (*show)() = nullptr; // or as the program does
};

class WindowPlacement : public AppFixture {
protected:
    WindowPlacement() {
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        SYS_OverrideInternetConnected(true);
        server.Serve("/list.txt", "Seat|Ibiza|x|\r\n");
        LOCC_OverrideAddresses(server.Address("/list.txt"), server.Address("/pictures/"));
    }
    ~WindowPlacement() override {
        LOCC_OverrideAddresses("", "");
        SYS_OverrideInternetConnected(std::nullopt);
    }

    // The frame of the window as it appears, modal or not.
    std::optional<QRect> FrameWhenOpened(const Opening& opening) {
        std::optional<QRect> frame;
        dialogs.onForm[opening.form] = [&](QDialog& window) { frame = window.frameGeometry(); };
        if (opening.menuItem)
            Click(opening.menuItem);
        else
            opening.show();
        dialogs.onForm.erase(opening.form);
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!frame && window->isVisible() && window->objectName() == opening.form)
                frame = window->frameGeometry();
            if (window->objectName() == opening.form)
                window->hide();
        }
        return frame;
    }

    // Where the main window stands: its frame's top-left corner and its size inside the frame. It is written to the
    // settings at the next restart.
    void PlaceMain(QPoint corner, QSize size) {
        form->resize(size);
        form->move(corner);
    }

    LocalHttpServer server;
};

const Opening Openings[] = {
    {"FChart", "Graphicsandlogs1"},
    {"FCANalyser", "CANbusAnalyser"},
    {"FPreferences", "Settings1"},
    {"FInterface", "Interface1"},
    {"FSelectECU", nullptr, SECU_ShowModal},
    {"FDecodePids", "PIDDecoder1"},
    {"FDecodeUds", "DecodeUDS1"},
    {"FDeveloper", "Debug1"},
    {"FLocConnector", "Connector1"},
    {"FAbout", "About1"},
    {"FConsumption", "Consumption"},
    {"FSelectMake", nullptr, SMAKE_ShowModal},
    {"FLoadDiag", nullptr, LDIAG_ShowModal},
    {"FDialog", nullptr, [] { DLG_DisplayMsg("Message", "A box", DlgStyle::Information, DlgParent::Main); }},
};

TEST_F(WindowPlacement, EveryWindowOpensInsideTheMainWindowsScreen) {
    ASSERT_EQ(form->screen()->availableGeometry(), Screen);
    const QMargins frame(form->geometry().left() - form->frameGeometry().left(),
                         form->geometry().top() - form->frameGeometry().top(),
                         form->frameGeometry().right() - form->geometry().right(),
                         form->frameGeometry().bottom() - form->geometry().bottom());
    const QSize largest = Screen.size().shrunkBy(frame);
    const struct {
        const char* where;
        QPoint corner;
        QSize size;
    } places[] = {
        {"800 x 600, top left", {0, 0}, {800, 600}},
        {"800 x 600, bottom right",
         {1280 - 800 - frame.left() - frame.right(), 1024 - 600 - frame.top() - frame.bottom()},
         {800, 600}},
        {"800 x 600, at the middle of the right edge", {480 - frame.left() - frame.right(), 200}, {800, 600}},
        {"the largest", {0, 0}, largest},
    };
    for (const auto& place : places) {
        // The windows that keep their place in the settings start from it again, as after a restart.
        PlaceMain(place.corner, place.size);
        PREFS_Update([](IniFile& ini) {
            ini.EraseSection("Graphics");
            ini.EraseSection("CAN");
        });
        Restart();
        ASSERT_EQ(form->frameGeometry().topLeft(), place.corner) << place.where;
        ASSERT_TRUE(Screen.contains(form->frameGeometry())) << place.where;
        for (const Opening& opening : Openings) {
            SCOPED_TRACE(std::string(place.where) + ": " + opening.form);
            const std::optional<QRect> opened = FrameWhenOpened(opening);
            ASSERT_TRUE(opened) << "it never opened";
            EXPECT_TRUE(Screen.contains(*opened))
                << opened->x() << ',' << opened->y() << ' ' << opened->width() << 'x' << opened->height();
        }
    }
}

// A window whose saved place or size comes from a larger screen (or another monitor) comes back inside this one.
TEST_F(WindowPlacement, ASavedPlaceOffThisScreenComesBackInside) {
    RestartWith("[General]\r\nPH=900\r\nPV=1000\r\nFW=1600\r\nFH=1200\r\n"
                "[Graphics]\r\nPH=1000\r\nPV=1200\r\nFW=1400\r\nFH=900\r\n"
                "[CAN]\r\nPH=-400\r\nPV=2000\r\nFW=900\r\nFH=700\r\n"
                "[LocConnector]\r\nFW=1500\r\nFH=1100\r\n");
    EXPECT_TRUE(Screen.contains(form->frameGeometry()));
    for (const Opening& opening : Openings) {
        SCOPED_TRACE(opening.form);
        const std::optional<QRect> opened = FrameWhenOpened(opening);
        ASSERT_TRUE(opened) << "it never opened";
        EXPECT_TRUE(Screen.contains(*opened))
            << opened->x() << ',' << opened->y() << ' ' << opened->width() << 'x' << opened->height();
    }
}

} // namespace
