// The ECU chooser and the make chooser.
#include "core/scheduler.h"
#include "core/settings_file.h"
#include "platform/widgets.h"
#include "support/app_fixture.h"
#include "tasks/oem/oem.h"
#include "ui/FRM_SelectECU.h"
#include "ui/FRM_SelectMake.h"
#include "vehicle/ecu_registry.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

StringList Rows(const QListWidget* list) {
    StringList rows;
    for (int i = 0; i < list->count(); ++i)
        rows.push_back(list->item(i)->text().toStdString());
    return rows;
}

// The mouse events go to the viewport because visualItemRect gives viewport coordinates. The row
// must be scrolled into view, otherwise its centre lies outside the viewport. A plain click comes
// first, as from a real mouse, so the row is already current when the double-click arrives.
void DoubleClick(QListWidget* list, int row) {
    const QPoint place = list->visualItemRect(list->item(row)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, place);
}

class Choosers : public AppFixture {
protected:
    // Runs after each test, so that the OEM session one test leaves behind is not the one the next
    // test starts from.
    void TearDown() override { OEM_ResetSession(); }

    // `show` blocks while the modal window is open, and the handler stored under `name` runs
    // `user` in the meantime. A window of another type makes the reference cast throw
    // std::bad_cast. The handler keeps a reference to `user`, so it is good for this call alone,
    // and the next Show for the same name replaces it.
    template <class Form>
    void Show(void (*show)(), const char* name, const std::function<void(Form&)>& user) {
        dialogs.onForm[name] = [&](QDialog& window) { user(dynamic_cast<Form&>(window)); };
        show();
        // Exactly one window may have opened. The exchange also empties the list, so a test can
        // call Show several times and have each call checked by itself.
        EXPECT_THAT(std::exchange(dialogs.forms, {}), ElementsAre(name));
    }
    void ChooseEcu(const std::function<void(TFSelectECU&)>& user) { Show(SECU_ShowModal, "FSelectECU", user); }
    void ChooseMake(const std::function<void(TFSelectMake&)>& user) { Show(SMAKE_ShowModal, "FSelectMake", user); }
};

TEST_F(Choosers, TheEcusAreListedByNameAndOkPostsTheChoice) {
    SerialAdapter adapter;
    OpenLink(adapter);
    UseProtocol(adapter, 6);
    // The rows are expected in the order of these calls, not sorted by address, so index 1 is
    // 0x7E8. The last header is shown by its low twelve bits, 0xF02A becoming 0x02A, with no unit
    // name before the colon.
    for (const std::uint16_t header : {0x7E9, 0x7E8, 0xF02A})
        ECU_FindOrAdd(header);
    ECU_Select(1);

    ChooseEcu([](TFSelectECU& window) {
        EXPECT_TRUE(SCH_IsEnabled());
        EXPECT_THAT(Rows(window.LBSelectECU),
                    ElementsAre("ECU Transmission: 0x7E9", "ECU Engine: 0x7E8", "ECU : 0x02A"));
        EXPECT_EQ(window.LBSelectECU->SelectedRow(), 1);
        Find<QPushButton>(window, "BOK")->click();
        EXPECT_FALSE(window.isVisible());
    });
    EXPECT_EQ(ECU_ChosenIndex(), 1);
    ChooseEcu([](TFSelectECU& window) { DoubleClick(window.LBSelectECU, 2); });
    // One event comes from OK and one from the double-click, which therefore counts as a
    // confirmation too.
    EXPECT_THAT(TakeEvents(), ElementsAre(100, 100));

    // The double-click was on row 2, yet the selected index is still the 1 given to ECU_Select:
    // the chooser reports a choice and leaves the selection alone.
    EXPECT_EQ(ECU_SelectedIndex(), 1) << "switching is the trouble-code task's job";
}

// The connection leaves the adapter on the last unit its discovery opened: the unit shown selected must be opened
// however the window is closed.
TEST_F(Choosers, ClosingTheEcuChooserChoosesTheUnitItShowsSelected) {
    for (const std::uint16_t header : {0x7E8, 0x760, 0x772})
        ECU_FindOrAdd(header);
    ECU_Select(1);
    const struct {
        const char* way;
        std::function<void(TFSelectECU&)> user;
        // The index expected after closing: the current row if the user moved it, else the 1 set
        // by ECU_Select, even when the selection was cleared.
        std::uint8_t chosen;
    } cases[] = {
        {"close box", [](TFSelectECU&) {}, 1},
        {"close box, another row", [](TFSelectECU& window) { window.LBSelectECU->setCurrentRow(2); }, 2},
        {"Escape", [](TFSelectECU& window) { QTest::keyClick(&window, Qt::Key_Escape); }, 1},
        {"no row selected", [](TFSelectECU& window) { window.LBSelectECU->clearSelection(); }, 1},
    };
    for (const auto& c : cases) {
        // No case expects 0, so a window that closed without writing its choice would be caught.
        ECU_SetChosenIndex(0);
        ChooseEcu([&](TFSelectECU& window) {
            c.user(window);
            // After Escape the window is closed a second time here, and still a single event is
            // expected.
            window.close();
        });
        EXPECT_THAT(TakeEvents(), ElementsAre(100)) << c.way;
        EXPECT_EQ(ECU_ChosenIndex(), c.chosen) << c.way;
    }
}

// No unit is added, so Return is pressed in an empty list. The event is posted all the same, but
// there is no row to take an index from and the earlier 3 must survive.
TEST_F(Choosers, OkWithoutAnEcuKeepsTheChosenIndex) {
    ECU_SetChosenIndex(3);
    ChooseEcu([](TFSelectECU& window) { QTest::keyClick(window.LBSelectECU, Qt::Key_Return); });
    EXPECT_THAT(TakeEvents(), ElementsAre(100));
    EXPECT_EQ(ECU_ChosenIndex(), 3);
}

TEST_F(Choosers, TheSearchNarrowsTheMakesAndErasingItBringsTheLastOneBack) {
    PREFS_WriteLastBrandUsed("Toyota");
    ChooseMake([](TFSelectMake& window) {
        const ChoiceList* list = window.LBMake;
        // Both spellings must give the same matches, found anywhere in a name, as in "Citroen".
        // The second pass also checks the clear() that ends the first: all 60 makes are back, with
        // Toyota selected at row 56 and scrolled into view.
        for (const char* text : {"ro", "RO"}) {
            EXPECT_EQ(list->count(), 60);
            EXPECT_EQ(list->SelectedRow(), 56);
            EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->item(56))));
            QTest::keyClicks(window.ESearch, text);
            EXPECT_THAT(Rows(list), ElementsAre("Alfa Romeo", "Chevrolet", "Citroen", "Land Rover", "Rover"));
            EXPECT_EQ(list->SelectedRow(), 0);
            window.ESearch->clear();
        }
    });
}

TEST_F(Choosers, NextSelectsAndStoresTheMakeAndClosingDoesNot) {
    const auto expectMake = [](const std::string& name) {
        EXPECT_EQ(OEM_MakeName(), name);
        EXPECT_EQ(PREFS_ReadLastBrandUsed(), name);
    };
    // A stored name that is not in the list makes the window open on row 0.
    PREFS_WriteLastBrandUsed("Trabant");
    ChooseMake([](TFSelectMake& window) {
        EXPECT_EQ(window.LBMake->SelectedRow(), 0);
        window.ESearch->setText("ro");
        // Row 2 is counted in the narrowed list, where it is Citroen. Taking it as an index into
        // the full list would store another make.
        DoubleClick(window.LBMake, 2);
        EXPECT_FALSE(window.isVisible());
    });
    expectMake("Citroen");

    // Moving to another row without pressing Next must change neither the session's make nor the
    // stored one.
    ChooseMake([](TFSelectMake& window) { window.LBMake->setCurrentRow(18); });
    expectMake("Citroen");
}

// What a search leaves, and what Next and Return then choose: a search never stands for "Other / Generic".
TEST_F(Choosers, ASearchSelectsItsFirstMatchAndOneWithoutMatchesChoosesNothing) {
    struct Case {
        const char* search;
        bool byReturn;
        // Empty means that no row is selected, which is different from row 0 being selected.
        std::optional<int> selected;
        bool nextEnabled;
        const char* chosen; // the make afterwards, and the last brand used
    };
    const Case cases[] = {
        {"ro", false, 0, true, "Alfa Romeo"},
        {"ro", true, 0, true, "Alfa Romeo"},
        {"yota", true, 0, true, "Toyota"},
        {"no such make", false, std::nullopt, false, "Ford"},
        {"no such make", true, std::nullopt, false, "Ford"},
        {"", true, 0, true, "Other / Generic"}, // the whole list, the last brand used being unknown
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.search) + (c.byReturn ? " Return" : " Next"));
        // Both places start as Ford, so finding Ford afterwards shows that a search without
        // matches stored nothing.
        OEM_SelectMake("Ford");
        PREFS_WriteLastBrandUsed("Ford");
        if (!*c.search)
            PREFS_WriteLastBrandUsed("Trabant");
        ChooseMake([&](TFSelectMake& window) {
            QTest::keyClicks(window.ESearch, c.search);
            EXPECT_EQ(window.LBMake->SelectedRow(), c.selected);
            auto* next = Find<QPushButton>(window, "BNext");
            EXPECT_EQ(next->isEnabled(), c.nextEnabled);
            if (c.byReturn)
                QTest::keyClick(window.ESearch, Qt::Key_Return);
            else
                next->click();
            EXPECT_EQ(window.isVisible(), !c.nextEnabled) << "a search without matches keeps the window open";
        });
        EXPECT_EQ(OEM_MakeName(), c.chosen);
        EXPECT_EQ(PREFS_ReadLastBrandUsed(), c.chosen);
    }
}

TEST_F(Choosers, TheSchedulerStaysPausedAfterTheTip) {
    ChooseMake([](TFSelectMake& window) {
        // The tip leaves the scheduler paused while the chooser is still open; it must run again
        // once the chooser has closed.
        QTest::mouseClick(window.ITips, Qt::LeftButton);
        EXPECT_FALSE(SCH_IsEnabled());
    });
    EXPECT_TRUE(SCH_IsEnabled());
    EXPECT_THAT(dialogs.Texts(),
                ElementsAre("If the make of your vehicle is not present\nPlease select 'Other / Generic'"));
}

TEST_F(Choosers, RowsAreReadableOnADarkTheme) {
    ChooseMake([](TFSelectMake& window) {
        ChoiceList* list = window.LBMake;
        list->setPalette(QPalette(QColor(40, 40, 40)));
        int row = 0;
        for (const QColor background : {QColor(0, 128, 0), QColor(166, 202, 240), QColor(255, 255, 255)}) {
            // `row` is advanced here, so the number printed by a failed contrast check is one more
            // than the row in the picture.
            const QImage picture = list->viewport()->grab(list->visualItemRect(list->item(row++))).toImage();
            EXPECT_EQ(picture.pixelColor(0, 0), background);
            int contrast = 0;
            // Scans the middle line, which the text crosses, for the pixel whose gray differs most
            // from the background's. The green has gray 64, so its text must reach at least 185;
            // the white has 255, so its text must go down to 134 or less.
            for (int x = 0; x < picture.width(); ++x) {
                const int gray = qGray(picture.pixel(x, picture.height() / 2));
                contrast = std::max(contrast, std::abs(gray - qGray(background.rgb())));
            }
            EXPECT_GT(contrast, 120) << row;
        }
    });
}

} // namespace
