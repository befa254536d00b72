/*
 * Drives the preferences dialog through its widgets and compares three things: what the controls
 * show, what the settings getters return and what lands in the settings file. A test hands Show a
 * callback, which runs on the open dialog in place of a user. Enter makes an edit and presses OK,
 * and ExpectNextShowing opens the dialog again, so a value is judged after its way through the
 * store rather than in the box it was typed into. The second group saves and opens vehicle
 * profiles through the same fixture, with the file chooser's answer queued beforehand.
 */
#include "core/FRM_Preferences.h"
#include "core/environment.h"
#include "core/locale_info.h"
#include "core/scheduler.h"
#include "core/settings_file.h"
#include "support/app_fixture.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace {

using Fields = std::map<std::string, QString>;

// An edit's text, a list's item or "on"/"off".
QString Shown(const QDialog& dialog, const std::string& name) {
    // Check boxes are taken out first because their user property is a bool, which would read as
    // "true" or "false".
    QWidget* control = Find<QWidget>(dialog, name);
    if (auto* box = qobject_cast<QCheckBox*>(control))
        return box->isChecked() ? "on" : "off";
    // The user property is the one Qt marks as the edited value: the text of a line edit, the
    // current item's text of a combo box, the plain text of a text edit. One read therefore serves
    // all three.
    return control->metaObject()->userProperty().read(control).toString();
}

// Goes through the fields in the map's alphabetical order, not in the order the test lists them,
// so CBAutoDetect is set before ECOM. Writing the property also works on a disabled edit, whereas
// click() does nothing on a disabled box.
void Fill(QDialog& dialog, const Fields& fields) {
    for (const auto& [name, value] : fields) {
        QWidget* control = Find<QWidget>(dialog, name);
        // A click toggles, so the box is clicked just when its state differs. Unlike setChecked,
        // click() also emits clicked, as a user's click does.
        if (auto* box = qobject_cast<QCheckBox*>(control); box && Shown(dialog, name) != value)
            box->click();
        else if (!box)
            control->metaObject()->userProperty().write(control, value);
    }
}

void ExpectShown(const QDialog& dialog, const Fields& fields) {
    for (const auto& [name, value] : fields)
        EXPECT_EQ(Shown(dialog, name), value) << name;
}

void Press(const QDialog& dialog, const std::string& button) {
    Find<QAbstractButton>(dialog, button)->click();
}

// Keys are the object names of the controls. Speeds carry two decimals because the dialog shows
// them that way, and EGear7 is empty because that is how a gear without a speed is shown.
const Fields Van{{"CBFuelType", "Diesel"}, {"EEngineSize", "1461"}, {"EEfficiency", "85"}, {"EGear1", "7.85"},
                 {"EGear2", "14.20"},      {"EGear3", "21.00"},     {"EGear4", "29.50"},   {"EGear5", "37.75"},
                 {"EGear6", "45.10"},      {"EGear7", ""},          {"EGear8", "60.01"}};

class Preferences : public AppFixture {
protected:
    // The message list is emptied first, so what a test reads afterwards belongs to the latest
    // showing. The stored callback refers to user by reference and is good just until Show
    // returns; the next Show replaces it.
    void Show(const std::function<void(TFPreferences&)>& user, PrefsPage page = PrefsPage::Vehicle) {
        dialogs.messages.clear();
        // The cast is unchecked, so the form name has to be that of a TFPreferences.
        dialogs.onForm["FPreferences"] = [&](QDialog& dialog) { user(static_cast<TFPreferences&>(dialog)); };
        PREFS_ShowDialog(page);
    }

    // Fills the fields and presses OK, which always closes the dialog.
    void Enter(const Fields& fields) {
        Show([&](TFPreferences& dialog) {
            Fill(dialog, fields);
            dialog.BOK->click();
            EXPECT_FALSE(dialog.isVisible());
        });
    }

    // Goes through Show and so empties the messages: check those before calling this.
    void ExpectNextShowing(const Fields& fields) {
        Show([&](TFPreferences& dialog) { ExpectShown(dialog, fields); });
    }

    // Queues a single answer for the file chooser. A further press without a new path counts as
    // cancelled.
    void PressAndChoose(const QDialog& dialog, const std::string& button, const std::string& path) {
        dialogs.filesToChoose = {path};
        Press(dialog, button);
    }

    // Reads from the settings file, not from the store. The "?" tells a missing key from one saved
    // with an empty value.
    static std::string Saved(const char* section, const char* key) {
        return PrefsIniFile().ReadString(section, key, "?");
    }
};

TEST_F(Preferences, EveryFieldComesBackFromTheFileThatOkWrites) {
    Fields fields{{"CBAutoDetect", "off"},
                  {"ECOM", "33"},
                  {"CBSpeed", "500000"},
                  {"EInitTime", "3"},
                  {"CBProtocol", "ISO 14230-4 (fast init)"},
                  {"CBRegion", "Imperial (UK)"},
                  {"EFuelCost", "1.799"},
                  {"ECurrency", "zł"},
                  {"CBMode2WithDTC", "off"},
                  {"CBFastTimer", "off"},
                  {"ECompany", "Müller & Fils"},
                  {"ECompanyLogo", "/pictures/a b.png"},
                  {"MCompanyDetails", "1 High Street\n\n[Tel]=555"}};
    // insert() leaves a key alone that is already there; the two sets share none, so all of Van's
    // values go in.
    fields.insert(Van.begin(), Van.end());
    Enter(fields);
    EXPECT_THAT(dialogs.messages, IsEmpty());

    // Reloading from the file replaces the values still in memory, so a key that OK failed to
    // write would show up here.
    PREFS_LoadAll(PrefsIniFile());
    ExpectNextShowing(fields);
    // The numbers are positions in the lists: "Diesel" is item 0, and the chosen protocol is item
    // 5.
    EXPECT_EQ(PREFS_GetProtocol(), 5);
    EXPECT_EQ(PREFS_GetFuelType(), 0);
    EXPECT_FLOAT_EQ(PREFS_GetGearSpeed(8), 60.01f);
    // The empty middle line counts, and "[Tel]=555" stays plain text although it looks like a
    // section and a key.
    EXPECT_EQ(PREFS_GetDetailsLineNb(), 3);
    EXPECT_TRUE(PREFS_GetSaveDiagBeforeErase()); // its box is hidden

    // An emptied box has to give 0 lines, not one empty line. The mode 2 box is not touched here,
    // so its "off" from the first Enter must still be in the file.
    Enter({{"MCompanyDetails", ""}, {"CBFastTimer", "on"}});
    EXPECT_EQ(Saved("Report", "DetailsLineNb"), "0");
    EXPECT_EQ(Saved("Software", "Thread_1ms"), "1");
    EXPECT_EQ(Saved("Software", "Mode2WithMode3"), "0");
}

TEST_F(Preferences, AWrongEntryGetsItsMessageAndKeepsItsValueWhileTheOthersAreSaved) {
    // Each value differs from its default (port 1, time 10, size 1900, efficiency 100, gear and
    // price 0), so a field that fell back to the default is told from one that kept its value.
    const Fields good{{"ECOM", "2"},         {"EInitTime", "4"},  {"EEngineSize", "998"},
                      {"EEfficiency", "90"}, {"EGear3", "20.50"}, {"EFuelCost", "1.500"}};
    Enter(good);
    // Several numbers would look valid if they were cut to a smaller type before the check: 257 -
    // 256 and 65537 - 65536 both give port 1, and 65546 - 65536 gives 10 for the time. An empty
    // efficiency is wrong, while an empty gear is allowed, so EGear3 has no such case.
    const struct {
        const char* field;
        std::vector<QString> texts;
        const char* message;
    } cases[] = {
        {"ECOM", {"x", "", "0", "-1", "129", "257", "65537"}, "Wrong port COM number !"},
        {"EInitTime", {"1.5", "-1", "32768", "65546"}, "Initialization time incorrect !"},
        {"EEngineSize", {"1.9 l", "99999999999"}, "Wrong engine size input!"},
        {"EEfficiency", {""}, "Wrong efficiency input!"},
        {"EGear3", {"fast", "nan"}, "Wrong gear ratio value(s)!"},
        {"EFuelCost", {"cheap"}, "Input for fuel price is not correct!"},
    };
    for (const auto& [field, texts, message] : cases) {
        for (const QString& text : texts) {
            // The brackets matter: field is a char pointer, and adding ' ' straight to it would
            // move the pointer by 32 instead of joining text.
            SCOPED_TRACE(field + (' ' + text.toStdString()));
            // The company name changes with each round, which proves that this very OK saved the
            // other fields despite the wrong one.
            Enter({{field, text}, {"ECompany", field + text}});
            EXPECT_THAT(dialogs.Texts(), ElementsAre(message));
            EXPECT_EQ(Saved("Report", "CompanyName"), field + text.toStdString());
            ExpectNextShowing(good);
        }
    }

    // A port that has a device but does not fit the store; the rate goes with the port.
    const SerialAdapter adapter(300);
    Enter({{"ECOM", "300"}, {"CBSpeed", "9600"}});
    EXPECT_THAT(dialogs.Texts(), ElementsAre("Wrong port COM number !"));
    ExpectNextShowing({{"ECOM", "2"}, {"CBSpeed", "38400"}});
}

TEST_F(Preferences, OddValuesFromTheFileAreSavedAsShown) {
    // None of these fits its control: 57600 gives the rate 38400, fuel type 7 gives "Gasoline",
    // and a gear speed of 0.4 gives an empty box.
    RestartWith("[Interface]\nBr=57600\nCOM=200\n[Vehicle]\nFuelType=7\nGear1=0.4\n[Software]\nUnit=9\n");
    ExpectNextShowing({{"CBSpeed", "38400"}, {"CBFuelType", "Gasoline"}, {"EGear1", ""}});
    // OK without an edit writes back what the controls hold, so 7 becomes 1, 0.4 becomes 0 and
    // unit 9 becomes 0.
    Enter({});
    EXPECT_THAT(dialogs.messages, IsEmpty()); // automatic detection is on, so the port does not matter
    EXPECT_EQ(Saved("Vehicle", "FuelType"), "1");
    EXPECT_EQ(Saved("Vehicle", "Gear1"), "0");
    EXPECT_EQ(Saved("Software", "Unit"), "0");

    // With detection off, the port 200 that came from the file is checked and refused, although it
    // was not typed in.
    Enter({{"CBAutoDetect", "off"}});
    EXPECT_THAT(dialogs.Texts(), ElementsAre("Wrong port COM number !"));
    Enter({{"ECOM", "1"}});
    EXPECT_EQ(Saved("Interface", "Br"), "38400");
}

TEST_F(Preferences, NumbersFollowTheLocale) {
    // German uses the point to group thousands, yet here it has to work as a decimal point: 7.85
    // comes back as 7,85, not as 785.
    SYS_InitLocale(QLocale(QLocale::German));
    Enter({{"EGear1", "7.85"}, {"EFuelCost", "1,799"}});
    ExpectNextShowing({{"EGear1", "7,85"}, {"EFuelCost", "1,799"}});
}

TEST_F(Preferences, OpensOnThePageAskedForWithTheSchedulerRunning) {
    // The order must match the values of PrefsPage, since the loop index is cast to a page.
    const char* const panels[] = {"PInterface", "PVehicle", "PSoftware", "PReport"};
    for (int page = 0; page < 4; ++page) {
        const auto check = [&](TFPreferences& dialog) {
            for (int other = 0; other < 4; ++other)
                EXPECT_EQ(Find<QWidget>(dialog, panels[other])->isVisible(), other == page);
            EXPECT_EQ(dialog.BDefault->isVisible(), page == 0);
            EXPECT_FALSE(dialog.CBSaveDiagBeforeClear->isVisible());
            // Checked while the dialog is open: showing it must not pause the scheduler.
            EXPECT_TRUE(SCH_IsEnabled());
        };
        Show(check, static_cast<PrefsPage>(page));
    }
}

TEST_F(Preferences, TheInterfacePageShowsTheDeviceAndHasDefaults) {
    Show([](TFPreferences& dialog) {
        EXPECT_EQ(dialog.LDevice->text(), "/dev/ttyUSB0");
        EXPECT_FALSE(dialog.ECOM->isEnabled());
        Fill(dialog, {{"CBAutoDetect", "off"}, {"ECOM", "34"}, {"CBSpeed", "9600"}, {"EInitTime", "1"}});
        dialog.CBProtocol->setCurrentIndex(6);
        EXPECT_TRUE(dialog.ECOM->isEnabled() && dialog.CBSpeed->isEnabled());
        // The label follows the port text at once, without OK: port 1 gives /dev/ttyUSB0, 34 gives
        // /dev/ttyACM1, and 340 has no device, so the label is empty.
        EXPECT_EQ(dialog.LDevice->text(), "/dev/ttyACM1");
        dialog.ECOM->setText("340");
        EXPECT_EQ(dialog.LDevice->text(), "");

        dialog.BDefault->click();
        ExpectShown(dialog, {{"CBAutoDetect", "on"}, {"ECOM", "1"}, {"EInitTime", "10"}});
        EXPECT_FALSE(dialog.CBSpeed->isEnabled());
        dialog.BOK->click();
    });
    // The rate had been set to 9600 and the protocol to item 6, so these values show that the
    // button reset both and that OK stored them.
    EXPECT_EQ(PREFS_GetBaudRate(), 38400u);
    EXPECT_EQ(PREFS_GetProtocol(), 0);
}

TEST_F(Preferences, OnlyAChangeOfUnitsRedisplaysTheTabs) {
    Enter({{"CBRegion", "Metric (Europe)"}});
    // Throws away whatever the first Enter posted; it just sets a known unit to start from.
    TakeEvents();
    Enter({});
    EXPECT_THAT(TakeEvents(), IsEmpty());
    Enter({{"CBRegion", "Imperial (UK)"}});
    EXPECT_THAT(TakeEvents(), ElementsAre(EV_FirstTab));
}

TEST_F(Preferences, CancelKeepsOnlyTheColourAndTheFastPollSwitch) {
    // Red sits in the lowest byte: 0x0080FF is red FF, green 80, blue 00, which is the pixel
    // expected below. The file holds the same number in decimal, 33023.
    dialogs.colorToChoose = 0x0080FF;
    Show([](TFPreferences& dialog) {
        Fill(dialog, {{"CBFastTimer", "off"}, {"EEngineSize", "50"}, {"MCompanyDetails", "x"}});
        Press(dialog, "SBReportColor");
        EXPECT_EQ(dialog.IReportColor->pixmap().toImage().pixelColor(0, 0), QColor(0xFF, 0x80, 0));
        dialog.BCancel->click();
    });
    // Unticking the box acts on the scheduler at once and Cancel does not take that back. The
    // stored setting is still on, and the next showing brings the scheduler back in line with it.
    EXPECT_FALSE(SCH_IsFastPollEnabled());
    ExpectNextShowing({{"CBFastTimer", "on"}, {"EEngineSize", "1900"}, {"MCompanyDetails", ""}});
    EXPECT_TRUE(SCH_IsFastPollEnabled());
    // The colour outlived Cancel in the store; this OK puts it into the file.
    Enter({});
    EXPECT_EQ(Saved("Report", "TitleColor"), "33023");
}

TEST_F(Preferences, AWrongGearIsReportedOnceWhenTheUserMovesOn) {
    const auto tab = [](TFPreferences& dialog) { QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab); };
    const auto enter = [](TFPreferences& dialog) { QTest::keyClick(dialog.focusWidget(), Qt::Key_Return); };
    const auto clickOn = [](const char* name) {
        return [name](TFPreferences& dialog) { QTest::mouseClick(Find<QWidget>(dialog, name), Qt::LeftButton); };
    };
    // The edit loses the focus here too, but because its window is no longer active; the user has
    // not moved on within the dialog, so no message is due.
    const auto otherWindow = [this](TFPreferences&) { form->activateWindow(); };
    // OK and Enter could report twice, once when the edit is left and once when the values are
    // read, but must give one message. Cancel gives none, as the entry is discarded.
    const struct {
        const char* what;
        const char* text;
        std::function<void(TFPreferences&)> leave;
        std::size_t messages;
        bool staysOpen;
    } cases[] = {
        {"tab", "x", tab, 1, true},
        {"tab, empty", "", tab, 0, true},
        {"tab, valid", "7,5", tab, 0, true},
        {"another edit", "x", clickOn("EEngineSize"), 1, true},
        {"another window", "x", otherWindow, 0, true},
        {"Cancel", "x", clickOn("BCancel"), 0, false},
        {"OK", "x", clickOn("BOK"), 1, false},
        {"Enter", "x", enter, 1, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        Show([&](TFPreferences& dialog) {
            // An edit gets the focus just in an active window, and activation arrives through the
            // event loop. Without it, leaving the edit would go unnoticed and the cases that
            // expect no message would prove nothing.
            dialog.activateWindow();
            QCoreApplication::processEvents();
            dialog.EGear[1]->setFocus();
            ASSERT_TRUE(dialog.EGear[1]->hasFocus());
            dialog.EGear[1]->setText(test.text);
            test.leave(dialog);
            // Lets events still queued by the action run before the dialog's state is read.
            QCoreApplication::processEvents();
            EXPECT_EQ(dialog.isVisible(), test.staysOpen);
        });
        // Builds a list of that many copies of the text, so 0 means no message at all.
        EXPECT_EQ(dialogs.Texts(), StringList(test.messages, "Wrong gear ratio value(s)!"));
    }
}

TEST_F(Preferences, LogoAndTemporaryFileButtons) {
    // The size shown covers both files: 3000 + 4 = 3004 bytes, cut to 2 whole KB. Deleting takes
    // the log but leaves logbook.txt, whose name merely starts alike, and its 4 bytes remain.
    const std::string log = UTL_PathJoin(SYS_GetLogFolder(), "log_010124-1200.txt");
    WriteFile(log, std::string(3000, 'x'));
    WriteFile(UTL_PathJoin(SYS_GetLogFolder(), "logbook.txt"), "mine");
    QDir().mkpath(home.filePath(".local/share")); // where the trash goes
    Show([&](TFPreferences& dialog) {
        EXPECT_EQ(dialog.LTempFileSize->text(), "2 KB");
        Press(dialog, "SBDeleteTemp");
        EXPECT_EQ(dialog.LTempFileSize->text(), "4 bytes");

        PressAndChoose(dialog, "SBOpenLogo", "/logo.png");
        Press(dialog, "SBOpenLogo"); // cancelled
        EXPECT_EQ(dialog.ECompanyLogo->text(), "/logo.png");
        Press(dialog, "SBDeletePath");
        EXPECT_EQ(dialog.ECompanyLogo->text(), "");
    });
}

using VehicleProfiles = Preferences;

TEST_F(VehicleProfiles, ASavedProfileOpensWithTheSameValues) {
    Show([&](TFPreferences& dialog) {
        Fill(dialog, Van);
        // The ".5" must not pass for an extension: the file becomes "blue van 1.5.veh", as the
        // opening below shows.
        PressAndChoose(dialog, "SBVehSave", PathOf("blue van 1.5"));
        EXPECT_EQ(dialog.EVehFileName->text(), "blue van 1.5");
    });
    EXPECT_THAT(dialogs.messages, IsEmpty());
    EXPECT_EQ(PREFS_GetVehicleName(), ""); // only opening names the vehicle

    // Starts again with empty settings, so the van's values can come from the profile alone.
    RestartWith("");
    Show([&](TFPreferences& dialog) {
        PressAndChoose(dialog, "SBVehOpen", PathOf("blue van 1.5.veh"));
        ExpectShown(dialog, Van);
        // Opening a profile takes effect at once: its values outlast both this Cancel and the
        // restart.
        dialog.BCancel->click();
    });
    Restart();
    ExpectNextShowing(Van);
    EXPECT_EQ(PREFS_GetVehicleName(), "blue van 1.5");
}

TEST_F(VehicleProfiles, TheExtensionIsLookedForAtTheEndOfTheFileName) {
    QDir().mkpath(home.filePath("my.vehicles"));
    // Two of the paths contain ".veh" in the wrong place, in the folder "my.vehicles" and inside
    // "old.vehicle". A search through the whole path would find it there and leave the extension
    // off.
    const struct {
        const char *chosen, *written, *name;
    } cases[] = {
        {"car.veh", "car.veh", "car"},
        {"my.vehicles/car", "my.vehicles/car.veh", "car"},
        {"old.vehicle", "old.vehicle.veh", "old.vehicle"},
    };
    for (const auto& test : cases) {
        Show([&](TFPreferences& dialog) {
            PressAndChoose(dialog, "SBVehSave", PathOf(test.chosen));
            EXPECT_EQ(dialog.EVehFileName->text(), test.name);
        });
        EXPECT_THAT(ReadFile(PathOf(test.written)), StartsWith("[Vehicle]\r\nFuelType=1\r\n")) << test.chosen;
    }
}

TEST_F(VehicleProfiles, MissingOrWrongKeysGiveTheDefaults) {
    // The van's values come first, so one left over, such as 1461 or 7.85, would be seen where a
    // default is due.
    Enter(Van);
    // The section is found in spite of its lower case, and 9,5 is read with a decimal comma. A
    // negative fuel type, a size that is no number and the missing Gear1 fall back to their
    // defaults.
    WriteFile(PathOf("ODD.VEH"), "[vehicle]\nFuelType=-1\nEngineSize=big\nGear2=9,5\n");
    Show([&](TFPreferences& dialog) {
        PressAndChoose(dialog, "SBVehOpen", PathOf("ODD.VEH"));
        ExpectShown(dialog, {{"EVehFileName", "ODD.VEH"}, {"EEngineSize", "1900"}, {"EGear1", ""}, {"EGear2", "9.50"}});
    });
    EXPECT_EQ(PREFS_GetFuelType(), 1);
}

TEST_F(VehicleProfiles, AFileThatIsNoProfileChangesNothing) {
    Enter(Van);
    WriteFile(PathOf("photo.veh"), "\xFF\xD8\xFF\xE0 JFIF");
    // Three ways to fail: a missing file, a file without a vehicle section, and a folder.
    for (const std::string& path : {PathOf("gone.veh"), PathOf("photo.veh"), SYS_GetDataFolder()}) {
        Show([&](TFPreferences& dialog) { PressAndChoose(dialog, "SBVehOpen", path); });
        EXPECT_THAT(dialogs.Texts(), ElementsAre("Open file failed\n" + path));
        ExpectNextShowing(Van);
        EXPECT_EQ(PREFS_GetVehicleName(), "");
    }
}

TEST_F(VehicleProfiles, ARefusedOverwriteOrAFailedWriteIsNoSave) {
    WriteFile(PathOf("car.veh"), "kept");
    // Answers the question about overwriting with no.
    dialogs.confirm = false;
    Show([&](TFPreferences& dialog) {
        Fill(dialog, Van);
        PressAndChoose(dialog, "SBVehSave", PathOf("car"));
        // The edit already holds 1461, but a refused save must not carry it into the settings.
        EXPECT_EQ(PREFS_GetEngineSize(), 1900);
        // The folder does not exist, so the write itself fails, and no overwrite question comes
        // before the message.
        PressAndChoose(dialog, "SBVehSave", PathOf("no folder/car"));
        EXPECT_EQ(dialog.EVehFileName->text(), "");
    });
    EXPECT_EQ(ReadFile(PathOf("car.veh")), "kept");
    EXPECT_THAT(dialogs.Texts(), ElementsAre(HasSubstr("already exists"), HasSubstr("could not be saved")));
}

} // namespace
