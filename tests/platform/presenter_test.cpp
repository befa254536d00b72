#include "platform/presenter.h"
#include "support/core_fixture.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

namespace {

TEST(Presenter, FiltersMatchInEitherCase) {
    EXPECT_EQ(PLT_NameFilter("Text file (*,txt)|*.TXT"), "Text file (*.txt *.TXT)");
    EXPECT_EQ(PLT_NameFilter("Fichier image (*.*)|*.*"), "Fichier image (*)");
}

TEST(Presenter, EscapeAnswersCancelAndEnterOk) {
    for (const auto& [key, answer] : {std::pair{Qt::Key_Escape, false}, {Qt::Key_Return, true}}) {
        QTimer::singleShot(0, [key] { QTest::keyClick(QApplication::activeModalWidget(), key); });
        EXPECT_EQ(PLT_Presenter().ShowMessageBox({"Caption", "Sure?", BoxKind::OkCancel, "OK", "Cancel"}), answer);
    }
}

} // namespace
