#include "support/app_fixture.h"
#include "ui/list_headers.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTextBlock>

namespace {

struct ResultLists : AppFixture {
    ResultLists() { form->resize(900, 700); }

    QTreeWidget* Show(QTreeWidget* list) {
        for (int tab = 0; tab < form->PageControl1->count(); ++tab) {
            if (form->PageControl1->widget(tab)->isAncestorOf(list))
                form->PageControl1->setCurrentIndex(tab);
        }
        QCoreApplication::processEvents();
        return list;
    }

    static QTreeWidgetItem* AddRow(QTreeWidget* list, const QStringList& texts) {
        auto* row = new QTreeWidgetItem(list, texts);
        return row;
    }

    std::vector<QTreeWidget*> Lists() const {
        return {form->LVFreeze, form->LVSensors, form->LVO2Sensors,
                form->LVOBDMID, form->LVInfos,   form->LVInfosDetails};
    }
};

QColor PixelAt(QWidget* widget, QPoint point) {
    return widget->grab().toImage().pixelColor(point);
}

TEST_F(ResultLists, EveryHeaderIsPaintedInTheProgramsBlueAndFillsTheWidth) {
    for (QTreeWidget* list : Lists()) {
        SCOPED_TRACE(list->objectName().toStdString());
        Show(list);
        auto* header = dynamic_cast<ResultListHeader*>(list->header());
        ASSERT_NE(header, nullptr);
        EXPECT_TRUE(header->IsPainted());
        const QRect first(header->sectionViewportPosition(0), 0, header->sectionSize(0), header->height());
        EXPECT_EQ(PixelAt(header, first.center() + QPoint(0, first.height() / 2 - 2)), QColor(115, 154, 206));
        const int width = list->objectName() == "LVO2Sensors" ? list->viewport()->width() : list->width();
        int sum = 0;
        for (int column = 0; column < list->columnCount(); ++column)
            sum += header->sectionSize(column);
        EXPECT_EQ(sum, width - 6);
    }
}

// The cells are drawn under the filled columns from the first paint on, not only once the header has painted.
TEST_F(ResultLists, TheColumnsFillTheWidthBeforeTheListIsPainted) {
    form->resize(1000, 700);
    form->PageControl1->setCurrentIndex(TAB_VehicleInfo);
    auto* header = dynamic_cast<ResultListHeader*>(form->LVInfos->header());
    ASSERT_NE(header, nullptr);
    int sum = 0;
    for (int column = 0; column < form->LVInfos->columnCount(); ++column)
        sum += header->sectionSize(column);
    EXPECT_EQ(sum, form->LVInfos->width() - 6);
}

TEST_F(ResultLists, WiderColumnsAreLeftAloneAndAColumnJustShortIsNarrowed) {
    QTreeWidget* list = Show(form->LVSensors);
    auto* header = dynamic_cast<ResultListHeader*>(list->header());
    header->resizeSection(2, 2000);
    header->FillWidth();
    EXPECT_EQ(header->sectionSize(2), 2000);

    int others = 0;
    for (const int column : {0, 1, 3})
        others += header->sectionSize(column);
    header->resizeSection(2, list->width() - others - 3); // 3 pixels short, as the user drags it
    header->FillWidth();
    EXPECT_EQ(header->sectionSize(2), list->width() - others - 6);

    SCR_UnhookHeaders();
    header->resizeSection(2, 50);
    header->FillWidth();
    EXPECT_EQ(header->sectionSize(2), 50);
    EXPECT_FALSE(header->IsPainted());
    SCR_HookHeaders();
}

TEST_F(ResultLists, AnEmptyDetailListSaysSo) {
    QTreeWidget* list = Show(form->LVInfosDetails);
    const auto darkPixels = [&] {
        const QImage image = list->viewport()->grab().toImage();
        int dark = 0;
        for (int y = 0; y < std::min(image.height(), 40); ++y) {
            for (int x = 0; x < image.width(); ++x)
                dark += image.pixelColor(x, y).lightness() < 100;
        }
        return dark;
    };
    EXPECT_GT(darkPixels(), 20);
    AddRow(list, {"", "", "", ""});
    EXPECT_EQ(darkPixels(), 0);
}

TEST_F(ResultLists, TheCopyMenuCopiesACellOrALineAsUnicodeText) {
    const struct {
        QTreeWidget* list;
        QStringList row;
        std::string cell;
        std::string line;
    } cases[] = {
        {form->LVFreeze,
         {"O-05-0", "Coolant \"engine\" temperature", "63", "°C"},
         "63 °C",
         "O-05-0 Coolant 'engine' temperature 63 °C"},
        {form->LVSensors, {"O-10-0", "Air flow", "1,5", "м³/ч"}, "1,5 м³/ч", "O-10-0 Air flow 1,5 м³/ч"},
        {form->LVO2Sensors,
         {"01", "Rich to lean", "0.45", "0.1", "0.9", "V", "Yes"},
         "0.45 V",
         "01 Rich to lean 0.45 0.1 0.9 V Yes"},
        {form->LVOBDMID, {"01", "10", "Catalyst", "5", "1", "9", "µs", "Yes"}, "5 µs", "01 10 Catalyst 5 1 9 µs Yes"},
        {form->LVInfos, {"02", "VIN", "WF0 & Co"}, "WF0 & Co", "02 VIN WF0 & Co"},
        {form->LVInfosDetails, {"", "", "", ""}, " ", "   "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list->objectName().toStdString());
        Show(c.list);
        c.list->clear();
        QTreeWidgetItem* row = AddRow(c.list, c.row);
        form->PMCopyPopup(c.list);
        EXPECT_THAT(form->PMCopy->actions(), IsEmpty()); // nothing selected
        row->setSelected(true);
        c.list->setCurrentItem(row);
        form->PMCopyPopup(c.list);
        ASSERT_EQ(form->PMCopy->actions().size(), 2);
        EXPECT_THAT(form->PMCopy->actions()[0]->text().toStdString(), StartsWith("Copy \""));
        form->PMCopy->actions()[0]->trigger();
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), c.cell);
        form->PMCopy->actions()[1]->trigger();
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), c.line);
    }
    form->PMCopyPopup(Find<QWidget>(*form, "LBCode")); // no result list: the last items stay
    EXPECT_EQ(form->PMCopy->actions().size(), 2);
}

TEST_F(ResultLists, DiagnosticDisplayFunctions) {
    auto* frames = Find<QComboBox>(*form, "CBFrameIdx");
    for (const auto& [text, frame] : {std::pair{"Frame 3", 3}, {"Frame 12", 1}, {"Frame", 255}, {"Frame x", 255}}) {
        frames->setEditable(true);
        frames->setEditText(text);
        EXPECT_EQ(SCR_GetFrameIndex(), frame) << text;
    }
    SCR_SetMilDistance("12", "");
    EXPECT_EQ(SCR_GetMilDistance(), "12 ");

    SCR_DtcListAdd("P0100");
    SCR_DtcListSelect(0);
    SCR_DtcListSelect(5); // no such item
    EXPECT_EQ(SCR_DtcListSelected(), 0);
    SCR_DtcListClear();
    EXPECT_EQ(SCR_DtcListSelected(), -1);

    SCR_DtcDescAdd("heading", false, true);
    SCR_DtcDescAdd("bold\r\nsecond", true, false);
    const QTextDocument* description = Find<QTextEdit>(*form, "REDtcDesc")->document();
    EXPECT_EQ(description->toPlainText(), "heading\nbold\nsecond");
    const QTextCharFormat first = description->firstBlock().begin().fragment().charFormat();
    const QTextCharFormat last = description->lastBlock().begin().fragment().charFormat();
    EXPECT_TRUE(first.fontUnderline() && first.fontWeight() != QFont::Bold);
    EXPECT_TRUE(!last.fontUnderline() && last.fontWeight() == QFont::Bold);
}

} // namespace
