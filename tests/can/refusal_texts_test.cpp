// The analyser's refusals and the failed save of its frame list speak the language in use: each text comes from that
// language's table, never an English literal where the table has the text.
#include "can/FRM_CanBusSelect.h"
#include "can/can_fixture.h"
#include "core/translation.h"
#include "support/table_texts.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// Checks that the analyser's messages follow a language switched while its window is open. Three
// fixtures bring about three situations: an adapter on CAN, one on another protocol, and no link.
// Each test opens the window once and loops over TableCodes: a round forces the language, empties
// the recorded messages, clicks, and compares captions and texts with what Text returns for that
// code and number. Pinned holds the German and French wordings by language code and text number,
// and goes to TableText with each lookup. Without the emptying, message 0 would still be that of
// an earlier round.
const PinnedTexts Pinned{
    {"de",
     {{165, "Interface nicht verbunden"},
      {177, "Warnung"},
      {178, "Fehlermeldung"},
      {610, "CAN-Bus-Analyse"},
      {629, "Für diese Funktion ist eine Verbindung über ein CAN-Bus-Protokoll erforderlich."},
      {630, "Achtung! Die automatische CAN-Formatierung konnte nicht eingestellt werden!"},
      {631, "Achtung! Die CAN-DLC-Anzeige konnte nicht eingestellt werden!"},
      {632, "Achtung! Die CAN-Empfangsmaske konnte nicht eingestellt werden!"},
      {633, "Achtung! Der CAN-Empfangsfilter konnte nicht eingestellt werden!"},
      {650, "Ungültiger Identifier"},
      {651, "Der Wert muss hexadezimal eingegeben werden."},
      {652, "Der Wert muss zwischen 0 und 0x7FF liegen."},
      {1738, "Diese Datei konnte nicht gespeichert werden:"},
      {1739,
       "Prüfen Sie, ob die Datei und ihr Ordner beschrieben werden dürfen und ob der Datenträger nicht voll ist."},
      {1740, "Achtung! Das CAN-Bus-Protokoll konnte nicht ausgewählt werden!"}}},
    {"fr",
     {{165, "Interface non connectée"},
      {177, "Avertissement"},
      {178, "Message d'erreur"},
      {610, "Analyseur de bus CAN"},
      {629, "Vous devez être connecté avec un protocole CAN pour utiliser cette fonction."},
      {630, "Attention ! Échec de la configuration du formatage automatique du bus CAN !"},
      {631, "Attention ! Échec de la configuration de l'affichage du DLC du bus CAN !"},
      {632, "Attention ! Échec de la configuration du masque de réception du bus CAN !"},
      {633, "Attention ! Échec de la configuration du filtre de réception du bus CAN !"},
      {650, "Identifiant incorrect"},
      {651, "La valeur saisie doit être hexadécimale."},
      {652, "La valeur saisie doit être comprise entre 0 et 0x7FF."},
      {1738, "Ce fichier n'a pas pu être enregistré :"},
      {1739, "Vérifiez que le fichier et son dossier sont accessibles en écriture et que le disque n'est pas plein."},
      {1740, "Attention ! Échec de la sélection du protocole du bus CAN !"}}},
};

std::string Text(const std::string& code, std::int32_t number) {
    return TableText(Pinned, code, number);
}

// On CAN: a refused set-up command names itself, a typed identifier that is none is refused, a list that cannot be
// saved names its file.
TEST_F(CanOnAdapter, EveryRefusalAndAFailedSaveSpeakTheLanguageInUse) {
    // Each set-up command of a start is paired with the number of the text that reports its
    // refusal. The numbers do not follow the commands: the filter ATCF has 633 and the mask ATCM
    // has 632.
    const std::pair<const char*, std::int32_t> refusals[] = {
        {"ATCAF0", 630}, {"ATD1", 631}, {"ATCF000", 633}, {"ATCM000", 632}};
    InAnalyser([&](TFCANalyser& window) {
        ASSERT_TRUE(UntilIdle());
        for (const char* code : TableCodes) {
            TR_ForceLanguageTable(code);
            for (const auto& [refused, number] : refusals) {
                SCOPED_TRACE(std::string(code) + ' ' + refused);
                // Assigning the whole map drops the refusal of the round before, so exactly one
                // command is answered with "?" and the start yields exactly one message.
                adapter.replies = {{refused, "?"}};
                dialogs.messages.clear();
                window.BCANStart->click();
                RunTicks(2);
                ASSERT_TRUE(UntilIdle());
                ASSERT_EQ(dialogs.messages.size(), 1u);
                EXPECT_EQ(dialogs.messages[0].caption, TR_WindowTitle(Text(code, 610)));
                EXPECT_EQ(dialogs.messages[0].text, Text(code, number) + "\n\"" + refused + "\"");
            }
            window.PCCanAnalyser->setCurrentWidget(window.TSCAN_Filter);
            // The window outlives the language rounds, so the box is still checked from the second
            // round on; another click would switch the filter off again.
            if (!window.CBSWFilterOn->isChecked())
                window.CBSWFilterOn->click();
            // setText goes round the key filter that would turn 7e0 into 7E0, so the lower case
            // reaches the check made by the button. 0x800 is 2048, one above the 11-bit limit
            // 0x7FF.
            for (const auto& [typed, number] : {std::pair{"7e0", 651}, {"800", 652}}) {
                SCOPED_TRACE(std::string(code) + ' ' + typed);
                dialogs.messages.clear();
                window.EID->setText(typed);
                window.BAddFilterList->click();
                ASSERT_EQ(dialogs.messages.size(), 1u);
                EXPECT_EQ(dialogs.messages[0].caption, TR_WindowTitle(Text(code, 650)));
                EXPECT_EQ(dialogs.messages[0].text, Text(code, number));
            }
            // A folder that is not there.
            const std::string path = PathOf("missing/frames.txt");
            dialogs.messages.clear();
            dialogs.filesToChoose = {path};
            window.SaveNoTimeClick();
            ASSERT_EQ(dialogs.messages.size(), 1u) << code;
            // This caption is the table text alone, while the captions of the other messages pass
            // through TR_WindowTitle.
            EXPECT_EQ(dialogs.messages[0].caption, Text(code, 178)) << code;
            EXPECT_EQ(dialogs.messages[0].text, Text(code, 1738) + "\n" + path + "\n" + Text(code, 1739)) << code;
        }
    });
}

// On another protocol the user is told so, picks a bus, and the adapter refuses it.
struct CanOnKline : CanOnAdapter {
    CanOnKline() : CanOnAdapter(5) {}
};

TEST_F(CanOnKline, TheRefusedBusSpeaksTheLanguageInUse) {
    // The handler stays registered for the whole test, so it answers the bus chooser again in each
    // language. The cast relies on the key naming the form that TFCanBusSelect implements.
    dialogs.onForm["FCanBusSelect"] = [](QDialog& window) {
        auto& chooser = static_cast<TFCanBusSelect&>(window);
        chooser.RBOptions[1]->setChecked(true);
        chooser.BOK->click();
    };
    // Option 1 of the chooser leads to ATSP7. Only this reply is set, so the refusal comes from
    // the choice of the bus, before any of the CAN set-up commands matter.
    adapter.replies["ATSP7"] = "?";
    InAnalyser([&](TFCANalyser& window) {
        ASSERT_TRUE(UntilIdle());
        for (const char* code : TableCodes) {
            SCOPED_TRACE(code);
            TR_ForceLanguageTable(code);
            dialogs.messages.clear();
            window.BCANStart->click();
            RunTicks(2);
            ASSERT_TRUE(UntilIdle());
            const std::string caption = TR_WindowTitle(Text(code, 610));
            // The order is part of the check: first the text that a CAN protocol is needed, then,
            // after the chooser, the refusal with the command in quotes on its own line.
            ASSERT_EQ(dialogs.messages.size(), 2u);
            EXPECT_EQ(dialogs.messages[0].caption, caption);
            EXPECT_EQ(dialogs.messages[0].text, Text(code, 629));
            EXPECT_EQ(dialogs.messages[1].caption, caption);
            EXPECT_EQ(dialogs.messages[1].text, Text(code, 1740) + "\n\"ATSP7\"");
        }
    });
}

struct CanUnlinked : CanFixture {};

// With no link the click must end in one warning, so there is no wait for an idle adapter here,
// just a few ticks.
TEST_F(CanUnlinked, StartWithoutALinkSpeaksTheLanguageInUse) {
    InAnalyser([&](TFCANalyser& window) {
        RunTicks(2);
        for (const char* code : TableCodes) {
            SCOPED_TRACE(code);
            TR_ForceLanguageTable(code);
            dialogs.messages.clear();
            window.BCANStart->click();
            RunTicks(2);
            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_EQ(dialogs.messages[0].caption, TR_WindowTitle(Text(code, 177)));
            EXPECT_EQ(dialogs.messages[0].text, Text(code, 165));
        }
    });
}

} // namespace
