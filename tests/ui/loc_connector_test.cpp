// The plug-location viewer against a local HTTP server: the list, the choice of make and model, the pictures, and
// what a server that is down, slow or wrong does to it.
#include "core/settings_file.h"
#include "core/system_utils.h"
#include "core/translation.h"
#include "platform/text_codec.h"
#include "platform/widgets.h"
#include "support/app_fixture.h"
#include "support/local_http_server.h"
#include "ui/FRM_LocConnector.h"

#include <QBuffer>
#include <QComboBox>
#include <QLineEdit>
#include <QNetworkProxy>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

namespace {

// A picture whose colour tells which it is.
QByteArray Jpeg(Qt::GlobalColor colour) {
    // RGB32 has no alpha channel, which JPEG could not keep. The plain fill makes the centre pixel
    // stand for the whole picture, and Shown reads just that one pixel.
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// The three arrays run in parallel: slot i of names, texts and titles describes picture i. An
// empty name marks a slot without a picture.
struct Pictures {
    std::array<std::string, 4> names, texts, titles;
};

// A real picture whose frame header claims 60000 x 60000 pixels.
QByteArray GiantJpeg() {
    QByteArray bytes = Jpeg(Qt::red);
    // FF C0 marks the start of a baseline JPEG frame. After the two marker bytes come two of
    // length and one of precision, so the height starts at +5 and the width at +7.
    const qsizetype frame = bytes.indexOf("\xFF\xC0");
    if (frame >= 0) {
        for (const qsizetype at : {frame + 5, frame + 7}) {
            // Both sizes are stored high byte first: 0xEA60 is 60000. The pixel data stays that of
            // the 64 x 48 picture, so the file is small and only its claim is huge.
            bytes[at] = static_cast<char>(0xEA);
            bytes[at + 1] = static_cast<char>(0x60);
        }
    }
    return bytes;
}

// A line of the list: make, model, an unused field, contributor, then French and the other languages.
std::string Line(const std::string& make, const std::string& model, const std::string& contributor,
                 const Pictures& french, const Pictures& other) {
    // The result has 4 + 2 * 12 = 28 fields. French names, texts and titles take 4 to 15, and
    // those of the other languages 16 to 27, four of each kind in a row.
    std::string line = make + '|' + model + "|x|" + contributor;
    for (const Pictures* language : {&french, &other}) {
        for (const auto* fields : {&language->names, &language->texts, &language->titles}) {
            for (const std::string& field : *fields)
                line += '|' + field;
        }
    }
    return line;
}

// Fills the first two of the four slots: Two("c", "Plug", "Cover") gives c1.jpg and c2.jpg with
// the titles Plug and Cover. The empty third name is what ends the browsing at picture 2.
Pictures Two(const std::string& prefix, const std::string& first, const std::string& second) {
    return {{prefix + "1.jpg", prefix + "2.jpg", "", ""},
            {"Text of " + first, "Text of " + second, "", ""},
            {first, second, "", ""}};
}

// Seat Ibiza with one picture of the other languages and its text, but without the titles.
std::string ShortLine() {
    // Fields 0 to 20 exist. By the layout of Line, 16 is the first picture name of the other
    // languages and 20 its text, while the titles would begin at 24, past the end.
    StringList fields(21);
    fields[0] = "Seat";
    fields[1] = "Ibiza";
    fields[16] = "c1.jpg";
    fields[20] = "Text only";
    std::string line = fields[0];
    for (std::size_t i = 1; i < fields.size(); ++i)
        line += '|' + fields[i];
    return line;
}

// Points the viewer at a server on this machine and forces the connection state to online, so a
// test depends on no outside network. Tests set up the list with ServeList, then work in the
// window through Open.
class PlugViewer : public AppFixture {
protected:
    PlugViewer() {
        // A proxy set on the machine could otherwise be asked for the loopback addresses too.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        SYS_OverrideInternetConnected(true);
        LOCC_OverrideAddresses(server.Address("/list.txt"), server.Address("/pictures/"));
        // A different colour for every name lets a test tell from one pixel which picture arrived.
        // The names are percent-encoded for the server because the request carries them so: "plug
        // 3.jpg" is asked for as plug%203.jpg.
        for (const auto& [name, colour] : std::map<std::string, Qt::GlobalColor>{{"fr1.jpg", Qt::red},
                                                                                 {"fr2.jpg", Qt::green},
                                                                                 {"en1.jpg", Qt::blue},
                                                                                 {"en2.jpg", Qt::yellow},
                                                                                 {"c1.jpg", Qt::cyan},
                                                                                 {"c2.jpg", Qt::magenta},
                                                                                 {"plug 3.jpg", Qt::gray}})
            server.Serve("/pictures/" + QUrl::toPercentEncoding(ToQt(name)).toStdString(), Jpeg(colour));
    }
    // The overrides are made through free functions, so they would outlive the fixture and reach
    // the next test if they were not taken back here.
    ~PlugViewer() override {
        LOCC_OverrideAddresses("", "");
        SYS_OverrideInternetConnected(std::nullopt);
    }

    // Each line ends in CR LF, the last one too. An empty string in `lines` becomes a blank line,
    // and an empty vector an empty body.
    void ServeList(const std::vector<std::string>& lines) {
        std::string list;
        for (const std::string& line : lines)
            list += line + "\r\n";
        server.Serve("/list.txt", QByteArray::fromStdString(list));
    }

    // The viewer from the menu; `user` works in it once the list has come (or failed).
    void Open(const std::function<void(TFLocConnector&)>& user, bool waitForList = true) {
        // The handler runs inside the Click below, while the dialog is open, so holding `user` by
        // reference is enough. Setting it anew also restarts its count of runs: tests that call
        // Open twice expect 1 both times.
        dialogs.onForm["FLocConnector"] = [&, waitForList](QDialog& dialog) {
            auto& window = dynamic_cast<TFLocConnector&>(dialog);
            // Tests that look at a download still under way pass false; with a server that never
            // answers, this wait would last its full 20 seconds. A failed wait is reported, but
            // `user` runs all the same.
            if (waitForList) {
                EXPECT_TRUE(Idle(window)) << "the list never came";
            }
            user(window);
        };
        Click("Connector1");
        // A failed ASSERT leaves Open, not the test that called it.
        ASSERT_EQ(dialogs.onForm["FLocConnector"].runs, 1) << "the viewer did not open once";
    }

    // Until no download runs; the downloads are real, on the loopback.
    [[nodiscard]] static bool Idle(TFLocConnector& window) {
        // The progress bar is the sign of a running download. With none running this returns true
        // at once, so call it after the action that starts one. The 20 seconds are real time,
        // whereas the viewer's own time limit follows the program clock.
        return QTest::qWaitFor([&] { return !window.PBDownload->isVisible(); }, 20'000);
    }

    // The colour at the picture's centre.
    static QColor Shown(const TFLocConnector& window) {
        // Without a picture the result is an invalid colour whose channels read as 0. That is near
        // none of the served colours, as each has a channel well above 40.
        const QImage image = window.IDisp->pixmap().toImage();
        return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
    }
    // JPEG is lossy, so a colour comes back slightly changed. Less than 40 off per channel is
    // still unambiguous here: blue and cyan, for example, differ by 255 in green.
    static bool Near(const QColor& a, Qt::GlobalColor b) {
        const QColor c(b);
        return std::abs(a.red() - c.red()) < 40 && std::abs(a.green() - c.green()) < 40 &&
               std::abs(a.blue() - c.blue()) < 40;
    }
    static StringList Items(const QComboBox* box) {
        StringList items;
        for (int i = 0; i < box->count(); ++i)
            items.push_back(box->itemText(i).toStdString());
        return items;
    }

    // As a member it exists before the constructor body asks for its addresses, and it is
    // destroyed after the destructor body has withdrawn them.
    LocalHttpServer server;
};

TEST_F(PlugViewer, TheListGivesMakesAndModelsAndThePicturesComeInTurnWithTheirTitles) {
    // The 306 stands before the 206 on purpose: their places in the list are 1 and 2, but the
    // sorted model box shows them the other way round.
    ServeList({
        Line("Renault", "Clio", "", Two("fr", "Prise", "Cache"), Two("c", "Plug", "Cover")),
        Line("Peugeot", "306", "Jean", Two("fr", "Sous le cendrier", "Le cache"),
             Two("en", "Under the ashtray", "The cover")),
        Line("Peugeot", "206", "Marie", Two("fr", "Prise", "Cache"), Two("c", "Plug", "Cover")),
    });
    // Must be stored before the window opens, since the window picks its first make while it fills
    // the box.
    PREFS_WriteLastBrandUsed("Peugeot");
    EXPECT_TRUE(Find<QAction>(*form, "Connector1")->isEnabled());
    Open([&](TFLocConnector& window) {
        EXPECT_EQ(window.windowTitle(), "Find your OBD plug");
        EXPECT_EQ(window.BVehNotPresent->text(), "does your vehicle not appear?");
        EXPECT_EQ(window.BDisplay->text(), "OK");
        EXPECT_THAT(Items(window.CBMake), ElementsAre("Renault", "Peugeot"));
        EXPECT_EQ(window.CBMake->currentText(), "Peugeot") << "the make chosen last";
        EXPECT_THAT(Items(window.CBModel), ElementsAre("206", "306")) << "sorted";
        // The first vehicle's picture is fetched without a click on BDisplay, so there is a
        // download to wait for before the picture is checked.
        EXPECT_TRUE(Idle(window));
        // currentVehicle counts lines of the list, not entries of the box: the 206 is entry 0 of
        // the sorted models but the third line, hence 2.
        EXPECT_EQ(window.currentVehicle, 2u);
        EXPECT_TRUE(Near(Shown(window), Qt::cyan));
        EXPECT_EQ(window.LTitle->text(), "Plug") << "English: the other languages' fields";
        EXPECT_EQ(window.REText->toPlainText(), "Text of Plug");
        EXPECT_EQ(window.LPseudo->text(), "Posted by Marie");
        EXPECT_FALSE(window.BPrevPicture->isEnabled());
        EXPECT_TRUE(window.BNextPicture->isEnabled());

        // Choosing a model fetches nothing by itself; the request for en1.jpg appears once in the
        // log, for the click on BDisplay.
        window.CBModel->setCurrentIndex(1);
        window.BDisplay->click();
        ASSERT_TRUE(Idle(window));
        EXPECT_TRUE(Near(Shown(window), Qt::blue));
        EXPECT_EQ(window.LTitle->text(), "Under the ashtray");
        EXPECT_EQ(window.LPseudo->text(), "Posted by Jean");

        window.BNextPicture->click();
        ASSERT_TRUE(Idle(window));
        EXPECT_TRUE(Near(Shown(window), Qt::yellow));
        EXPECT_EQ(window.LTitle->text(), "The cover");
        EXPECT_EQ(window.REText->toPlainText(), "Text of The cover");
        EXPECT_TRUE(window.BPrevPicture->isEnabled());
        EXPECT_FALSE(window.BNextPicture->isEnabled()) << "picture 3 has no name";

        window.BPrevPicture->click();
        ASSERT_TRUE(Idle(window));
        EXPECT_EQ(window.LTitle->text(), "Under the ashtray");

        // A model that is not in the list shows the previous vehicle again from its first picture.
        window.BNextPicture->click();
        ASSERT_TRUE(Idle(window));
        window.CBModel->setEditText("607");
        window.BDisplay->click();
        ASSERT_TRUE(Idle(window));
        // The viewer was on picture 1 of the 306. The unknown model leaves the vehicle as it was
        // and sets the picture back to 0.
        EXPECT_EQ(window.currentPicture, 0);
        EXPECT_EQ(window.LTitle->text(), "Under the ashtray");

        // Another make lists its own models.
        window.CBMake->setCurrentIndex(0);
        // Peugeot's two models must be gone from the box. The change of make asks for no picture
        // either: the log checked below ends with the request for the 306.
        window.CBMakeChange();
        EXPECT_THAT(Items(window.CBModel), ElementsAre("Clio"));

        window.BVehNotPresent->click();
        // This is the whole session's list of messages, so neither the unknown model nor the
        // browsing has raised one.
        EXPECT_THAT(dialogs.Texts(), ElementsAre(TR_GetText(96)));
        EXPECT_EQ(dialogs.messages[0].style, DlgStyle::Information);
    });
    // In order: the list, the 206 at opening, the 306, next, previous, next, and the first picture
    // again after the unknown model. Going back to a picture costs a new request.
    EXPECT_THAT(server.requests, ElementsAre("/list.txt", "/pictures/c1.jpg", "/pictures/en1.jpg", "/pictures/en2.jpg",
                                             "/pictures/en1.jpg", "/pictures/en2.jpg", "/pictures/en1.jpg"))
        << "nothing is cached";
}

TEST_F(PlugViewer, FrenchReadsItsOwnFieldsAndTheListIsDecodedAsUtf8OrWindows1252) {
    // The language has to be set before Open, because the viewer picks the French or the other
    // fields by it.
    TR_SetLanguage("fr");
    // The second name holds a space, to test how it is encoded in the address, and the texts hold
    // letters beyond ASCII, to test how the list is decoded.
    Pictures french{{"fr1.jpg", "plug 3.jpg", "", ""},
                    {"Sous le cendrier à gauche, près du frein", "Derrière le cache", "", ""},
                    {"Prise OBD", "L’emplacement", "", ""}};
    ServeList({Line("Citroën", "C3", "Hélène", french, Two("en", "Plug", "Cover"))});
    Open([&](TFLocConnector& window) {
        EXPECT_THAT(Items(window.CBMake), ElementsAre("Citroën"));
        ASSERT_TRUE(Idle(window));
        EXPECT_EQ(window.LTitle->text().toStdString(), "Prise OBD");
        EXPECT_EQ(window.REText->toPlainText().toStdString(), "Sous le cendrier à gauche, près du frein");
        EXPECT_EQ(window.LPseudo->text().toStdString(), TR_GetText(97) + " Hélène");
        window.BNextPicture->click();
        ASSERT_TRUE(Idle(window));
        EXPECT_TRUE(Near(Shown(window), Qt::gray));
        EXPECT_EQ(window.LTitle->text().toStdString(), "L’emplacement");
    });
    EXPECT_THAT(server.requests, Contains("/pictures/plug%203.jpg")) << "names are percent-encoded";

    // The same list saved on Windows in its code page.
    const std::string line = Line("Citro\xEB"
                                  "n",
                                  "C3", "H\xE9l\xE8ne", Two("fr", "Pr\xE9 1", "Pr\xE9 2"), {});
    // In this line EB, E9 and E8 stand as single bytes, which is not valid UTF-8: E9 would need
    // two continuation bytes and an "l" or a space follows. That is what tells the two encodings
    // apart. Serving the path again replaces the first list.
    server.Serve("/list.txt", QByteArray::fromStdString(line + "\r\n"));
    Open([&](TFLocConnector& window) {
        EXPECT_THAT(Items(window.CBMake), ElementsAre("Citroën"));
        ASSERT_TRUE(Idle(window));
        EXPECT_EQ(window.LTitle->text().toStdString(), "Pré 1");
        EXPECT_EQ(window.LPseudo->text().toStdString(), TR_GetText(97) + " Hélène");
    });
}

TEST_F(PlugViewer, AMakeSplitByAnotherIsListedTwiceAndShortLinesReadAsEmpty) {
    // A make is entered in the box when it differs from the line before, so Ford, Opel, Ford gives
    // three entries. The models are gathered over the whole list, so both Ford entries offer the
    // Fiesta and the Ka.
    ServeList({
        Line("Ford", "Ka", "", {}, Two("c", "Ka plug", "Ka cover")),
        Line("Opel", "Corsa", "", {}, Two("en", "Corsa plug", "Corsa cover")),
        Line("Ford", "Fiesta", "", {}, Two("c", "Fiesta plug", "Fiesta cover")), "",
        "Skoda|Fabia", // two fields
        ShortLine(),   // 21 fields
    });
    Open([&](TFLocConnector& window) {
        EXPECT_THAT(Items(window.CBMake), ElementsAre("Ford", "Opel", "Ford", "Skoda", "Seat"));
        for (const int entry : {0, 2}) {
            window.CBMake->setCurrentIndex(entry);
            window.CBMakeChange();
            EXPECT_THAT(Items(window.CBModel), ElementsAre("Fiesta", "Ka"));
        }
        ASSERT_EQ(window.vehicles.size(), 5u) << "the blank line is skipped";
        // The blank line takes no index: Ka 0, Corsa 1, Fiesta 2, Fabia 3, Ibiza 4. Fields past
        // the end of a short line are read as empty strings.
        EXPECT_EQ(window.vehicles[3].model, "Fabia");
        EXPECT_THAT(window.vehicles[3].pictureNames, ElementsAre("", "", "", ""));
        EXPECT_EQ(window.vehicles[4].pictureNames[0], "c1.jpg");
        EXPECT_EQ(window.vehicles[4].pictureTexts[0], "Text only");
        // Title 0 of the other languages is field 24, and this line stops at field 20.
        EXPECT_EQ(window.vehicles[4].pictureTitles[0], "");

        window.CBMake->setCurrentIndex(4);
        window.CBMakeChange();
        window.BDisplay->click();
        ASSERT_TRUE(Idle(window));
        EXPECT_TRUE(Near(Shown(window), Qt::cyan));
        EXPECT_EQ(window.REText->toPlainText(), "Text only");
        EXPECT_EQ(window.LPseudo->text(), "") << "no contributor, no \"Posted by\"";
        EXPECT_FALSE(window.BNextPicture->isEnabled());

        // Cleared so that the check below sees just the message of the vehicle without pictures.
        dialogs.messages.clear();
        window.CBMake->setCurrentIndex(3);
        window.CBMakeChange();
        window.BDisplay->click(); // a vehicle without pictures
        ASSERT_TRUE(Idle(window));
        EXPECT_THAT(dialogs.Texts(), ElementsAre(TR_GetText(95)));
        EXPECT_EQ(window.REText->toPlainText(), "Text only") << "the previous picture stays";
    });
}

TEST_F(PlugViewer, TheWindowKeepsItsSizeInTheSettings) {
    ServeList({});
    // The window takes its size from the settings when it opens, so they are written first.
    PREFS_Update([](IniFile& ini) {
        ini.WriteInteger("LocConnector", "FW", 800);
        ini.WriteInteger("LocConnector", "FH", 500);
    });
    Open([&](TFLocConnector& window) {
        EXPECT_EQ(window.size(), QSize(800, 500));
        EXPECT_THAT(Items(window.CBMake), IsEmpty());
        EXPECT_THAT(Items(window.CBModel), IsEmpty());
        window.BDisplay->click(); // does nothing on an empty list
        window.resize(720, 490);
    });
    // Read after Open has returned, because the size is saved as the window closes. The default of
    // 0 matches neither expected value, so a missing key fails too.
    EXPECT_EQ(PrefsIniFile().ReadInteger("LocConnector", "FW", 0), 720);
    EXPECT_EQ(PrefsIniFile().ReadInteger("LocConnector", "FH", 0), 490);
    // A list that arrives empty is not a failure and gives no message, unlike a list that cannot
    // be fetched.
    EXPECT_THAT(dialogs.messages, IsEmpty());
}

TEST_F(PlugViewer, WithoutInternetTheWindowDoesNotOpen) {
    // Overrides the online state the fixture has set. The check comes before any download and
    // before the form is made: no form is recorded and the server sees no request.
    SYS_OverrideInternetConnected(false);
    Click("Connector1");
    EXPECT_THAT(dialogs.forms, IsEmpty());
    ASSERT_THAT(dialogs.Texts(), ElementsAre(TR_GetText(95)));
    EXPECT_EQ(dialogs.messages[0].caption, "Quenvar - Warning");
    EXPECT_THAT(server.requests, IsEmpty());
}

// The desktop may think itself online while no name can be looked up: the list then finds no host, and the viewer,
// which is no use without it, goes as it would without a known connection.
TEST_F(PlugViewer, WithoutANetworkTheListGivesTheMessageAndNoWindow) {
    // Names under .invalid are reserved and never resolve, so the lookup fails on any machine. The
    // picture address still points to the running server, whose empty log then shows that no
    // picture was asked for.
    LOCC_OverrideAddresses("http://quenvar-plug-list.invalid/list.txt", server.Address("/pictures/"));
    Open([&](TFLocConnector& window) {
        // The dialog was created and its handler runs, but by the time the download has failed the
        // window is hidden.
        EXPECT_FALSE(window.isVisible());
        EXPECT_THAT(dialogs.Texts(), ElementsAre(TR_GetText(95)));
        EXPECT_EQ(dialogs.messages.at(0).caption, "Quenvar - Warning");
    });
    EXPECT_THAT(server.requests, IsEmpty());

    // Only a missing network closes it; a server that answers or refuses is the list's fault.
    for (const auto& [error, withoutNetwork] :
         std::map<QNetworkReply::NetworkError, bool>{{QNetworkReply::HostNotFoundError, true},
                                                     {QNetworkReply::UnknownNetworkError, true},
                                                     {QNetworkReply::TemporaryNetworkFailureError, true},
                                                     {QNetworkReply::NetworkSessionFailedError, true},
                                                     {QNetworkReply::ConnectionRefusedError, false},
                                                     {QNetworkReply::TimeoutError, false},
                                                     {QNetworkReply::ContentNotFoundError, false},
                                                     {QNetworkReply::InternalServerError, false},
                                                     {QNetworkReply::NoError, false}})
        EXPECT_EQ(LOCC_IsWithoutNetwork(error), withoutNetwork) << error;
}

TEST_F(PlugViewer, AServerThatIsDownOrSendsAnErrorLeavesTheWindowOpenAndEmpty) {
    // First a port of this machine where nothing listens, which refuses the connection, then a
    // running server without that page. Both give one message, hence the clearing in each pass.
    for (const bool down : {true, false}) {
        dialogs.messages.clear();
        if (down)
            LOCC_OverrideAddresses("http://127.0.0.1:1/list.txt", server.Address("/pictures/"));
        else
            LOCC_OverrideAddresses(server.Address("/missing.txt"), server.Address("/pictures/"));
        Open([&](TFLocConnector& window) {
            // Here a host was reached or refused, so the network exists and the window stays,
            // unlike in the test above.
            EXPECT_TRUE(window.isVisible());
            EXPECT_THAT(dialogs.Texts(), ElementsAre(TR_GetText(95)));
            EXPECT_THAT(Items(window.CBMake), IsEmpty());
            EXPECT_TRUE(window.IDisp->pixmap().isNull());
        });
    }
}

TEST_F(PlugViewer, ASlowServerTimesOutOnTheProgramClock) {
    // The request is taken but gets no answer, so the time limit alone can end the download.
    server.Serve("/list.txt", LocalHttpServer::Silent());
    Open(
        [&](TFLocConnector& window) {
            EXPECT_TRUE(window.PBDownload->isVisible()) << "the progress shows while the list comes";
            EXPECT_THAT(dialogs.messages, IsEmpty());
            // The download's time counts from its request: on a loaded machine it may go out a little later.
            ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests.size() == 1; }));
            // One millisecond short of the limit the download must go on. CheckTimeouts is called
            // by hand to be sure a check has been made at this very time.
            clock.AdvanceMs(LOCC_TimeoutMs - 1);
            window.CheckTimeouts();
            QCoreApplication::processEvents();
            EXPECT_TRUE(window.PBDownload->isVisible());
            // Now exactly LOCC_TimeoutMs have passed, which already counts as too late. No check
            // is called by hand here: the window must notice it by itself while Idle runs the
            // event loop.
            clock.AdvanceMs(1);
            ASSERT_TRUE(Idle(window));
            EXPECT_THAT(dialogs.Texts(), ElementsAre(TR_GetText(95)));
        },
        false);
    // And a picture that never comes.
    ServeList({Line("Fiat", "Punto", "", {}, Two("slow", "A", "B"))});
    // The prefix "slow" makes slow1.jpg the first picture, so the list comes through and the
    // picture hangs.
    server.Serve("/pictures/slow1.jpg", LocalHttpServer::Silent());
    dialogs.messages.clear();
    server.requests.clear();
    Open(
        [&](TFLocConnector& window) {
            // The log was cleared, so two requests mean that the list has come and the picture has
            // been asked for. Moving the clock earlier would not count against the picture.
            ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests.size() == 2; }));
            EXPECT_TRUE(window.PBDownload->isVisible());
            clock.AdvanceMs(LOCC_TimeoutMs);
            ASSERT_TRUE(Idle(window));
            EXPECT_THAT(dialogs.Texts(), ElementsAre(TR_GetText(95)));
            // Title and text change together with the picture, so one that never came leaves the
            // title empty.
            EXPECT_EQ(window.LTitle->text(), "");
        },
        false);
}

TEST_F(PlugViewer, HugeBrokenOrOddlyNamedPicturesGiveTheMessage) {
    // `requested` tells whether the name may reach the server at all, or must be refused before a
    // request is made.
    struct Case {
        std::string name;
        LocalHttpServer::Response response;
        bool requested;
    };
    // The first two go past LOCC_PictureCapBytes, by 1 and by 4096 bytes. giant.jpg is small as a
    // file but would take 60000 * 60000 * 4 bytes, over 14 GB, once decoded. The last five names
    // hold a folder, a query or a scheme and must not be sent.
    const std::vector<Case> cases = {
        {"huge.jpg", LocalHttpServer::Claiming(Jpeg(Qt::red), LOCC_PictureCapBytes + 1), true},
        {"stream.jpg", LocalHttpServer::Streamed(QByteArray(LOCC_PictureCapBytes + 4096, 'x')), true},
        {"text.jpg", {200, "this is no picture"}, true},
        {"giant.jpg", {200, GiantJpeg()}, true},
        {"short.jpg", {200, Jpeg(Qt::red).left(20)}, true},
        {"gone.jpg", {404, "no"}, true},
        {"../secret.jpg", {}, false},
        {"sub/p.jpg", {}, false},
        {"sub\\p.jpg", {}, false},
        {"p.jpg?x=1", {}, false},
        {"http:p.jpg", {}, false},
    };
    std::vector<std::string> lines;
    // Every case becomes a vehicle of its own with en1.jpg first and the odd name second, so case
    // i is vehicle i.
    for (const Case& c : cases) {
        server.Serve("/pictures/" + c.name, c.response);
        lines.push_back(
            Line("Audi", c.name, "", {}, {{"en1.jpg", c.name, "", ""}, {"one", "two", "", ""}, {"A", "B", "", ""}}));
    }
    ServeList(lines);
    Open([&](TFLocConnector& window) {
        ASSERT_TRUE(Idle(window));
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            dialogs.messages.clear();
            server.requests.clear();
            // Set directly instead of through the boxes, since the model box is sorted and its
            // entries do not follow the order of the cases.
            window.currentVehicle = static_cast<std::uint32_t>(i);
            window.currentPicture = 0;
            LOCC_ShowPicture(window);
            ASSERT_TRUE(Idle(window));
            EXPECT_EQ(window.LTitle->text(), "A") << c.name;
            window.BNextPicture->click();
            ASSERT_TRUE(Idle(window));
            EXPECT_THAT(dialogs.Texts(), ElementsAre(TR_GetText(95))) << c.name;
            EXPECT_EQ(window.LTitle->text(), "A") << "the previous picture stays: " << c.name;
            // The position moves on although the picture does not, so the user can still go back
            // from a picture that failed.
            EXPECT_EQ(window.currentPicture, 1) << c.name;
            EXPECT_TRUE(window.BPrevPicture->isEnabled());
            // en1.jpg always counts as one request; the second is the odd name, if it was allowed
            // out.
            EXPECT_EQ(server.requests.size(), c.requested ? 2u : 1u) << c.name;
        }
    });
}

TEST_F(PlugViewer, ANewPictureReplacesOneStillOnItsWay) {
    ServeList({Line("Fiat", "Punto", "", {}, Two("slow", "A", "B"))});
    server.Serve("/pictures/slow1.jpg", LocalHttpServer::Silent());
    server.Serve("/pictures/slow2.jpg", Jpeg(Qt::green));
    Open(
        [&](TFLocConnector& window) {
            // The second request is slow1.jpg, now pending. Clicking before it is out would not
            // test the replacement.
            ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests.size() == 2; }));
            EXPECT_TRUE(window.PBDownload->isVisible());
            window.BNextPicture->click();
            ASSERT_TRUE(Idle(window));
            EXPECT_EQ(window.LTitle->text(), "B");
            // If the first download were still alive, it would now be past its limit and give the
            // message.
            clock.AdvanceMs(LOCC_TimeoutMs);
            window.CheckTimeouts();
            QCoreApplication::processEvents();
            EXPECT_THAT(dialogs.messages, IsEmpty()) << "the first one was given up, not timed out";
        },
        false);
}

TEST_F(PlugViewer, ClosingWhileADownloadRunsIsClean) {
    server.Serve("/list.txt", LocalHttpServer::Silent());
    // The handler returns at once, so the dialog closes with the list still unanswered.
    dialogs.onForm["FLocConnector"] = [](QDialog& window) { EXPECT_TRUE(window.isVisible()); };
    Click("Connector1");
    // Objects given to deleteLater are not necessarily deleted by processEvents, so their deletion
    // is delivered explicitly. The pass after it would bring out anything the dropped download
    // still had to report.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_THAT(dialogs.messages, IsEmpty());
}

TEST(PlugList, PictureAddressesStayUnderTheBase) {
    const std::string base = "https://quenvar.example.org/connector/pictures/";
    // A space becomes %20, and the é of the next check its two UTF-8 bytes, %C3%A9.
    EXPECT_EQ(LOCC_PictureAddress(base, "clio 2.jpg")->toString(QUrl::FullyEncoded).toStdString(),
              base + "clio%202.jpg");
    EXPECT_EQ(LOCC_PictureAddress(base, "prise-é.jpg")->toString(QUrl::FullyEncoded).toStdString(),
              base + "prise-%C3%A9.jpg");
    // The percent sign is encoded itself, as %25, so a name cannot bring in a slash that is
    // already encoded.
    EXPECT_EQ(LOCC_PictureAddress(base, "a%2F.jpg")->toString(QUrl::FullyEncoded).toStdString(), base + "a%252F.jpg");
    // Refused are the empty name and names with a slash, a backslash, a question mark, a hash, a
    // colon or two dots in a row. "..jpg" names no other folder but is refused as well.
    for (const char* name : {"", "a/b.jpg", "..", "..jpg", "a\\b.jpg", "a?b", "a#b", "file:x.jpg", "javascript:1"})
        EXPECT_FALSE(LOCC_PictureAddress(base, name)) << name;
}

} // namespace
