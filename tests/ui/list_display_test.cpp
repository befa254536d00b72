// The result lists' display functions: the highlight of the sensor rows just read and the colours of the verdicts.
#include "core/translation.h"
#include "support/app_fixture.h"

#include <QApplication>
#include <QPushButton>

namespace {

struct ListDisplay : AppFixture {
    // A highlighted row is bold, green and 10 points high in item column 1, all three together.
    // That is where values written through column 2 of SCR_SensorsSetCell show their highlight.
    // The row must exist, as the item is used unchecked.
    static bool Highlighted(std::uint16_t row) {
        const QTreeWidgetItem* item = MainForm->LVSensors->topLevelItem(row);
        return item->font(1).bold() && item->foreground(1).color() == QColor(0, 128, 0) &&
               item->font(1).pointSize() == 10;
    }
    static StringList HighlightedRows() {
        StringList rows;
        for (std::uint16_t row = 0; row < SCR_SensorsCount(); ++row)
            if (Highlighted(row))
                rows.push_back(std::to_string(row));
        return rows;
    }
};

TEST_F(ListDisplay, TheRowsOfTheLatestReplyStayHighlightedUntilTheNext) {
    SCR_SensorsAddRows(302);
    EXPECT_EQ(SCR_SensorsCount(), 302);
    EXPECT_EQ(MainForm->LVSensors->topLevelItem(301)->columnCount(), 4);

    // Writing a value marks its row, and SCR_SensorsResetHighlight then highlights the rows marked
    // since its previous call and returns the others to normal. Here rows 0 and 1 light up first,
    // then row 2 replaces them.
    SCR_SensorsSetCell(2, 0, "1");
    SCR_SensorsSetCell(2, 1, "2");
    SCR_SensorsResetHighlight();
    EXPECT_EQ(HighlightedRows(), (StringList{"0", "1"}));
    SCR_SensorsSetCell(2, 2, "3");
    SCR_SensorsResetHighlight();
    EXPECT_EQ(HighlightedRows(), StringList{"2"});
    SCR_SensorsSetCell(2, 2, "3"); // the same value again is a new reading
    // Names and units are not readings: writing columns 1 and 3 leaves rows 5 and 6 unhighlighted.
    SCR_SensorsSetCell(1, 5, "name");
    SCR_SensorsSetCell(3, 6, "unit");
    SCR_SensorsResetHighlight();
    EXPECT_EQ(HighlightedRows(), StringList{"2"});
    EXPECT_EQ(SCR_SensorsGetCell(1, 5), "name");

    // Row 299 can be highlighted and row 300 cannot, though the list has 302 rows and the text of
    // row 300 is stored as usual.
    SCR_SensorsSetCell(2, 299, "a");
    SCR_SensorsSetCell(2, 300, "b");
    SCR_SensorsResetHighlight();
    EXPECT_EQ(HighlightedRows(), StringList{"299"});
    EXPECT_EQ(SCR_SensorsGetCell(2, 300), "b");
    SCR_SensorsSetCell(2, 400, "nowhere"); // no such row
    SCR_SensorsResetHighlight();
    EXPECT_THAT(HighlightedRows(), IsEmpty());

    // Row 7 is marked but the list is cleared before the highlight is applied. The eight new rows
    // include a row 7 again, so a mark left over would show.
    SCR_SensorsSetCell(2, 7, "x");
    SCR_SensorsClear();
    EXPECT_FALSE(SCR_SensorsHasRows());
    SCR_SensorsAddRows(8);
    SCR_SensorsResetHighlight();
    EXPECT_THAT(HighlightedRows(), IsEmpty()); // the flags went with the rows
}

// The highlight moves down the list at every reply; no row may grow with it and push the rows below.
TEST_F(ListDisplay, SensorRowsKeepOneHeightWhateverTheirHighlight) {
    // The tab has to be in front for the view to lay out its rows; their rectangles are read
    // below.
    form->PageControl1->setCurrentIndex(TAB_Sensors);
    SCR_SensorsAddRows(6);
    QTreeWidget* list = MainForm->LVSensors;
    const auto heights = [list] {
        QApplication::processEvents(); // the view lays its rows out
        std::vector<int> rows;
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            rows.push_back(list->visualItemRect(list->topLevelItem(row)).height());
        return rows;
    };
    const std::vector<int> before = heights();
    // Rows without a layout would have height 0, and all the comparisons below would then pass
    // without testing anything.
    ASSERT_GT(before.front(), 0);
    EXPECT_EQ(before, std::vector<int>(6, before.front()));
    const int lastTop = list->visualItemRect(list->topLevelItem(5)).top();
    for (const std::uint16_t row : {0, 3}) { // the first row, whose height the list takes for all, and another
        SCR_SensorsSetCell(2, row, "1234.5");
        SCR_SensorsResetHighlight();
        // Makes sure the row really is highlighted, since an unchanged height would prove nothing
        // otherwise.
        ASSERT_TRUE(Highlighted(row));
        EXPECT_EQ(heights(), before) << row;
        EXPECT_EQ(list->visualItemRect(list->topLevelItem(5)).top(), lastTop) << row;
    }
    // Nothing was written since row 3, so the highlight goes out and the rows must have their
    // first heights again.
    SCR_SensorsResetHighlight();
    SCR_SensorsResetHighlight();
    EXPECT_THAT(HighlightedRows(), IsEmpty());
    EXPECT_EQ(heights(), before);
}

// The columns whose titles are centred show their values centred as well, and only those.
TEST_F(ListDisplay, CentredColumnsCentreTheirValues) {
    // Gives the centred columns as a string of digits, "23456" meaning columns 2 to 6. The
    // alignment is read from the first row, so each list needs a row before it is asked.
    const auto centred = [](const QTreeWidget* list) {
        std::string columns;
        for (int column = 0; column < list->columnCount(); ++column)
            if (list->topLevelItem(0)->textAlignment(column) & Qt::AlignHCenter)
                columns += std::to_string(column);
        return columns;
    };
    SCR_O2AddRow();
    SCR_O2SetCell(2, 0, "0.450");
    SCR_MidAddRow();
    SCR_InfosAddRows(1);
    SCR_SensorsAddRows(1);
    EXPECT_EQ(centred(MainForm->LVO2Sensors), "23456");
    EXPECT_EQ(centred(MainForm->LVOBDMID), "134567");
    EXPECT_EQ(centred(MainForm->LVInfos), "");
    EXPECT_EQ(centred(MainForm->LVSensors), "");
}

// Just under the five VIN rows of the details list, centred on it, at any width of the window.
TEST_F(ListDisplay, TheVinDetailsButtonSitsUnderTheVinRows) {
    form->PageControl1->setCurrentIndex(TAB_VehicleInfo);
    QTreeWidget* list = MainForm->LVInfosDetails;
    auto* button = Find<QPushButton>(*form, "BVinDetails");
    for (const QSize size : {QSize(800, 600), QSize(1180, 900)}) {
        SCOPED_TRACE(size.width());
        form->resize(size);
        SCR_ShowVinDetails();
        // Lets the resize and the layout take effect before positions are read.
        QApplication::processEvents();
        ASSERT_TRUE(button->isVisible());
        // The button's place in the list's own coordinates. mapTo needs the list to be an ancestor
        // of the button, and the last check in this loop expects it to be the direct parent.
        const QRect place(button->mapTo(list, QPoint(0, 0)), button->size());
        EXPECT_EQ(place.top(), 120);
        // Whole-number division: a list 400 wide and a button 101 wide would give 149.
        EXPECT_EQ(place.left(), (list->width() - button->width()) / 2);
        EXPECT_EQ(button->parentWidget(), list);
    }
    SCR_HideVinDetails();
    EXPECT_FALSE(button->isVisible());
}

TEST_F(ListDisplay, VerdictsAreColouredAndEmptyMonitoringRowsGrey) {
    // The red part is enough to tell the two verdicts apart, 0 for a good one and 255 for a bad
    // one, with " bold" added when the font is bold.
    const auto colour = [](const QTreeWidget* list, int column) {
        const QTreeWidgetItem* item = list->topLevelItem(0);
        return std::to_string(item->foreground(column).color().red()) + (item->font(column).bold() ? " bold" : "");
    };
    SCR_O2AddRow();
    const std::pair<std::string, std::string> o2[] = {
        {"Yes", "0"}, {"YES", "0"}, {"No", "255 bold"}, {"no", "255 bold"}};
    // In this list the verdict is recognised whatever its case.
    for (const auto& [text, shown] : o2) {
        SCR_O2SetCell(6, 0, text);
        EXPECT_EQ(colour(MainForm->LVO2Sensors, 6), shown) << text;
    }
    SCR_MidAddRow();
    // A new monitoring row is grey until a cell is filled, after which its background brush is
    // gone altogether.
    EXPECT_EQ(MainForm->LVOBDMID->topLevelItem(0)->background(3).color(), QColor(128, 128, 128));
    SCR_MidSetCell(1, 0, "$01");
    EXPECT_EQ(MainForm->LVOBDMID->topLevelItem(0)->background(3).style(), Qt::NoBrush);
    SCR_MidSetCell(7, 0, "YES");
    EXPECT_EQ(MainForm->LVOBDMID->topLevelItem(0)->foreground(7).style(), Qt::NoBrush); // exact there
    SCR_MidSetCell(7, 0, "No");
    EXPECT_EQ(colour(MainForm->LVOBDMID, 7), "255 bold");
    // One row exists and two deletions are made: the second, on an empty list, must do nothing.
    SCR_MidDeleteLastRow();
    SCR_MidDeleteLastRow();
    EXPECT_EQ(MainForm->LVOBDMID->topLevelItemCount(), 0);
}

TEST_F(ListDisplay, InformationRowsAndTheChoiceOfSensor) {
    SCR_InfosAddRow("O-02", "VIN", "WF0UXXGAJU9U99999");
    SCR_InfosAddRows(1);
    EXPECT_TRUE(SCR_InfosHasRow(1));
    EXPECT_FALSE(SCR_InfosHasRow(2));
    EXPECT_EQ(SCR_InfosGetCellText(2, 0), "WF0UXXGAJU9U99999");
    // Row 0 is the answer before any row has been selected as well as when the first one is, so a
    // caller cannot tell the two apart.
    EXPECT_EQ(SCR_InfosSelectedRow(), 0);
    MainForm->LVInfos->topLevelItem(0)->setSelected(true);
    EXPECT_EQ(SCR_InfosSelectedRow(), 0);
    // Clears the first row before selecting the second, so that a single row is selected whatever
    // the list's selection mode.
    MainForm->LVInfos->clearSelection();
    MainForm->LVInfos->topLevelItem(1)->setSelected(true);
    EXPECT_EQ(SCR_InfosSelectedRow(), 1);

    SCR_O2ChoiceClear();
    EXPECT_EQ(SCR_O2ChoiceGet(), 0);
    SCR_O2ChoiceAdd("3 - Bank 1 sensor 3");
    // The result is the first character of the chosen text, '3', and not the number 3; an empty
    // choice gives 0. The entry just added is returned without being selected by hand.
    EXPECT_EQ(SCR_O2ChoiceGet(), '3');
}

TEST_F(ListDisplay, TheLiveButtonTellsWhetherAReadingRuns) {
    SCR_SetLiveButtonStop();
    // Comparing with the translation table instead of a fixed word keeps the test independent of
    // the language in use.
    EXPECT_EQ(form->BBReadMode1->text().toStdString(), TR_GetText(533));
    SCR_SetLiveButtonStart();
    EXPECT_EQ(form->BBReadMode1->text().toStdString(), TR_GetText(193));
}

} // namespace
