/*
 * Drives message boxes, file choices and resource pictures through the fixture and checks what the
 * user would see and which events come out. Show leaves a callback under the form's name and then
 * asks for the message, so a test acts on the box from inside that callback while the box is open.
 * What the box leaves behind, such as posted events or recorded texts, is checked after Show
 * returns.
 */
#include "core/FRM_Dialog.h"
#include "core/environment.h"
#include "core/event_queue.h"
#include "core/resource_images.h"
#include "core/scheduler.h"
#include "core/translation.h"
#include "support/core_fixture.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <span>

namespace {

struct Dialogs : CoreFixture {
    // The callback has to be stored before the message is displayed, or nothing would act on the
    // box. It holds user by reference, so it serves this one call; the next Show puts its own in
    // place.
    void Show(DlgStyle style, const std::function<void(TFDialog&)>& user, DlgParent parent = DlgParent::Main,
              const std::string& text = "Text") {
        dialogs.onForm["FDialog"] = [&](QDialog& box) { user(static_cast<TFDialog&>(box)); };
        DLG_DisplayMsg("Caption", text, style, parent);
    }
};

// The right-hand button posts 88. The other button, Escape and closing the window all post 89, so
// a question cannot be left unanswered. Error and Information boxes post nothing, however they are
// left.
TEST_F(Dialogs, AQuestionIsAlwaysAnsweredByExactlyOneEvent) {
    using User = void (*)(TFDialog&);
    const User ok = [](TFDialog& box) { box.BClose->click(); };
    const User cancel = [](TFDialog& box) { box.BCancel->click(); };
    const User escape = [](TFDialog& box) { QTest::keyClick(&box, Qt::Key_Escape); };
    const User close = [](TFDialog& box) { box.close(); };
    const struct {
        DlgStyle style;
        User user;
        std::vector<EventCode> events;
    } cases[] = {{DlgStyle::YesNo, ok, {88}},        {DlgStyle::YesNo, cancel, {89}},   {DlgStyle::OkCancel, ok, {88}},
                 {DlgStyle::OkCancel, escape, {89}}, {DlgStyle::OkCancel, close, {89}}, {DlgStyle::Error, ok, {}},
                 {DlgStyle::Information, escape, {}}};
    for (const auto& row : cases) {
        // Taking the events after each box also empties the queue, so one row's answer cannot turn
        // up in the next.
        Show(row.style, row.user);
        EXPECT_EQ(TakeEvents(), row.events) << "case " << &row - cases;
    }

    Show(DlgStyle::YesNo, [](TFDialog& box) {
        EXPECT_EQ(box.windowTitle(), "Quenvar - Caption");
        EXPECT_EQ(box.BCancel->text() + box.BClose->text(), "NoYes");
        EXPECT_LT(box.BCancel->x(), box.BClose->x());
    });
}

// Five ticks run while the box is open and must deliver nothing. The three ticks after it hand out
// 43, then 44, then EV_None, one event per tick. Had the ticks inside the box counted, seen would
// hold more than three entries.
TEST_F(Dialogs, EventsWaitWhileABoxIsOpenEvenWithoutItsIcon) {
    std::vector<EventCode> seen;
    SCH_Reset({{[&] { seen.push_back(EVQ_Current()); }}, {}, {}, {}, {}});
    SCH_Enable();
    // A style value of 12 shows no icon, yet the box must hold back events like the others.
    Show(DlgStyle{12}, [&](TFDialog& box) {
        EXPECT_FALSE(box.IIcon->isVisible());
        EVQ_Post(43);
        EVQ_Post(44);
        RunTicks(5);
    });
    EXPECT_THAT(dialogs.Texts(), ElementsAre("Text"));
    RunTicks(3);
    EXPECT_THAT(seen, ElementsAre(43, 44, EV_None));
}

TEST_F(Dialogs, ABoxIsCentredOnItsParent) {
    // The bounds read as top, left, height, width: the centre is x = 200 + 400 / 2 = 400 and y =
    // 100 + 300 / 2 = 250. For the chart it is 50 + 300 = 350 and 0 + 100 = 100.
    DLG_SetParentBounds(DlgParent::Main, [] { return FormBounds{100, 200, 300, 400}; });
    DLG_SetParentBounds(DlgParent::Chart, [] { return FormBounds{0, 50, 200, 600}; });
    const ScreenSize screen = SYS_GetScreenSize();
    // Dashboard has no bounds here and 7 is no named parent, so both are expected at the centre of
    // Main.
    const std::pair<DlgParent, QPoint> cases[] = {{DlgParent::Screen, {screen.width / 2, screen.height / 2}},
                                                  {DlgParent::Main, {400, 250}},
                                                  {DlgParent::Chart, {350, 100}},
                                                  {DlgParent::Dashboard, {400, 250}},
                                                  {DlgParent{7}, {400, 250}}};
    for (const auto& [parent, centre] : cases) {
        Show(
            DlgStyle::Warning,
            [&](TFDialog& box) { EXPECT_LE((box.pos() + box.rect().center() - centre).manhattanLength(), 4); }, parent);
    }
    // Takes both callbacks out again, so that they do not place boxes shown later.
    DLG_SetParentBounds(DlgParent::Main, nullptr);
    DLG_SetParentBounds(DlgParent::Chart, nullptr);
}

TEST_F(Dialogs, TheWholeMessageIsInSight) {
    // A scroll bar maximum of 0 means that the text fits the memo without scrolling.
    for (const std::int32_t text : {100, 136, 165, 174, 179, 491}) {
        Show(
            DlgStyle::Warning,
            [&](TFDialog& box) {
                box.grab(); // the memo lays its text out when it is painted
                EXPECT_EQ(box.MMsg->verticalScrollBar()->maximum(), 0) << text;
            },
            DlgParent::Main, TR_GetText(text));
    }
}

TEST_F(Dialogs, FileDialogsChangeTheirArgumentsOnlyForAChoice) {
    std::string folder = "/start", name = "old";
    // With no file to choose both calls return false, so the || runs the second one too, and
    // neither may touch folder or name.
    EXPECT_FALSE(DLG_OpenFile(folder, name, "") || DLG_SaveFile(folder, name, ""));
    EXPECT_EQ(folder + name, "/startold");
    dialogs.filesToChoose = {"/data/log/x.txt"};
    EXPECT_TRUE(DLG_OpenFile(folder, name, ""));
    // After a choice the folder keeps its trailing slash and the name holds the full path, not
    // just the file's own name.
    EXPECT_EQ(folder + ' ' + name, "/data/log/ /data/log/x.txt");
}

// The other tests need the library, so this one runs again from a copy of its program in an empty folder.
TEST_F(Dialogs, WithoutTheResourceLibraryAMessageIsStillShown) {
    // With the library beside the program, this process only starts the copy and expects exit code
    // 0. The copy finds no library in its own folder, skips this branch and runs the checks below.
    if (SYS_FileExists(SYS_GetAppFolder() + "/Quenvar.rcc")) {
        const QString copy = home.filePath("tests");
        ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), copy));
        EXPECT_EQ(QProcess::execute(copy, {"--gtest_filter=Dialogs.WithoutTheResourceLibrary*"}), 0);
        return;
    }
    Show(DlgStyle::Error, [](TFDialog& box) { EXPECT_TRUE(box.IIcon->pixmap().isNull()); });
    EXPECT_THAT(dialogs.Texts(), ElementsAre("Text"));
    EXPECT_TRUE(SCH_IsEnabled());
}

// Two renderings of the same picture can differ by a few shades.
bool LookAlike(const QImage& a, const QImage& b) {
    // The bytes are promoted to int before the subtraction, so 3 - 250 gives -247 and not a
    // wrapped small value.
    const auto close = [](uchar left, uchar right) { return std::abs(left - right) <= 16; };
    // Spans of different length are unequal at once, so pictures of different size never look
    // alike.
    return std::ranges::equal(std::span(a.bits(), a.sizeInBytes()), std::span(b.bits(), b.sizeInBytes()), close);
}

TEST_F(Dialogs, PicturesLoadByNameAndFallBack) {
    for (std::uint8_t index = 0; index <= 8; ++index) {
        EXPECT_FALSE(RES_LoadMilImage(index).isNull());
        // Index 255 has no picture of its own and falls back to that of index 2. The other indexes
        // must differ from it, which shows that they did not fall back as well.
        EXPECT_EQ(LookAlike(RES_LoadMilImage(index).toImage(), RES_LoadMilImage(255).toImage()), index == 2);
    }
    EXPECT_EQ(RES_MilImageIndex(1, 3), 7);
    EXPECT_EQ(RES_MilImageIndex(2, 0), 2);
    EXPECT_FALSE(QFile::exists(":/library/RC_REAL_ECU")) << "the library stays loaded";
    EXPECT_TRUE(RES_LoadLibraryImage("RC_NOTHING").isNull());
    EXPECT_TRUE(RES_LoadFlagImageForLang("xx", false).isNull());

    for (std::uint8_t kind = 0; kind <= 3; ++kind) {
        const QImage english =
            RES_LoadLibraryImage(std::string("RC_02S_") + std::array{"TIDS", "01", "03", "33"}[kind] + "_EN").toImage();
        ASSERT_FALSE(english.isNull());
        // Polish must give a picture unlike the English one, while RU is expected to end up with
        // the English one.
        for (const auto& [language, isEnglish] : {std::pair{"pl", false}, {"RU", true}}) {
            TR_SetLanguage(language);
            EXPECT_EQ(LookAlike(RES_LoadO2SensorPicture(kind).toImage(), english), isEnglish) << language;
        }
    }
}

} // namespace
