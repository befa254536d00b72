// The chart window's dark bars (its toolbar and the replay's step buttons): every caption stays readable whatever
// the state of its button.
#include "livedata/FRM_Chart.h"
#include "support/app_fixture.h"

#include <QToolButton>

namespace {

using DarkBars = AppFixture;

// How far the caption's pixels stand out from the most common colour of the caption's area.
int CaptionContrast(QToolButton& button) {
    const QImage picture = button.grab().toImage();
    // Right of the icon, and inside the button's edges.
    const int inset = 4;
    const int captionLeft = button.icon().isNull() ? inset : button.iconSize().width() + inset;
    std::map<QRgb, int> counts;
    for (int y = inset; y < picture.height() - inset; ++y) {
        for (int x = captionLeft; x < picture.width() - inset; ++x)
            ++counts[picture.pixel(x, y)];
    }
    const QRgb background =
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    int contrast = 0;
    for (const auto& [pixel, count] : counts)
        contrast = std::max(contrast, std::abs(qGray(pixel) - qGray(background)));
    return contrast;
}

TEST_F(DarkBars, EveryCaptionIsReadableWhenHoveredPressedCheckedOrDisabled) {
    FChart->show();
    int buttons = 0;
    for (QWidget* bar : {static_cast<QWidget*>(FChart->Panel1), static_cast<QWidget*>(FChart->PReplay)}) {
        bar->show();
        for (QToolButton* button : bar->findChildren<QToolButton*>()) {
            if (button->text().isEmpty())
                continue;
            ++buttons;
            button->show();
            const struct {
                const char* state;
                std::function<void(QToolButton&, bool)> set;
            } states[] = {
                {"normal", [](QToolButton&, bool) {}},
                {"hovered", [](QToolButton& b, bool on) { b.setAttribute(Qt::WA_UnderMouse, on); }},
                {"pressed",
                 [](QToolButton& b, bool on) {
                     b.setAttribute(Qt::WA_UnderMouse, on);
                     b.setDown(on);
                 }},
                {"checked",
                 [](QToolButton& b, bool on) {
                     b.setCheckable(on);
                     b.setChecked(on);
                 }},
                {"disabled", [](QToolButton& b, bool on) { b.setEnabled(!on); }},
            };
            const bool wasEnabled = button->isEnabled(), wasCheckable = button->isCheckable();
            for (const auto& [state, set] : states) {
                button->setEnabled(true);
                set(*button, true);
                // A disabled caption is greyed, yet still read.
                EXPECT_GT(CaptionContrast(*button), std::string(state) == "disabled" ? 60 : 100)
                    << button->objectName().toStdString() << ' ' << state;
                set(*button, false);
            }
            button->setCheckable(wasCheckable);
            button->setEnabled(wasEnabled);
        }
    }
    EXPECT_GE(buttons, 8) << "Start, Stop, Mark, Snapshot and the replay's buttons";
    FChart->hide();
}

} // namespace
