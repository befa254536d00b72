// Small helpers shared by the windows.
#pragma once

#include <QColor>
#include <QLabel>

#include <cstdint>
#include <functional>
#include <utility>

// The program's colour values are 0x00BBGGRR.
inline QColor PLT_Color(std::uint32_t value) {
    return QColor(value & 0xFF, value >> 8 & 0xFF, value >> 16 & 0xFF);
}

// Creates a component under its name, by which the tests find it.
template <class Component, class... Arguments>
Component* PLT_Named(const char* name, Arguments&&... arguments) {
    auto* component = new Component(std::forward<Arguments>(arguments)...);
    component->setObjectName(name);
    return component;
}

// The window that a new dialog belongs to and is centred on: the topmost modal window, else the main window.
QWidget* PLT_OwnerWindow();

// Keeps the window's frame inside the work area of the screen that shows the main window: a window too large for it
// is made smaller, then moved in. Called by each window once its own size and place are set, before it appears.
void PLT_KeepOnMainScreen(QWidget& window);
// The work area of the screen that shows the main window (the window's own screen before there is one); null
// without a screen.
QRect PLT_MainScreenArea(const QWidget& window);
// The window's frame, or the main window's while it has none of its own yet.
QMargins PLT_FrameMargins(const QWidget& window);
// The corner that keeps a frame of size `outer` inside the area, moved as little as it can be; at the area's
// left or top where it cannot fit.
QPoint PLT_KeptInArea(QPoint corner, QSize outer, const QRect& area);

void PLT_SetBold(QWidget* widget);
void PLT_SetColor(QWidget* widget, QPalette::ColorRole role, std::uint32_t color);
// A bar of that colour whose buttons show white captions: the buttons take the bar's colour too, so that a hovered,
// pressed or checked one does not turn light under its white caption; a disabled caption is grey.
void PLT_SetDarkBar(QWidget* bar, std::uint32_t color);

class ClickableLabel : public QLabel {
public:
    using QLabel::QLabel;

    std::function<void()> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// Shows its pixmap centred, and smaller when it does not fit.
class PictureLabel : public ClickableLabel {
public:
    using ClickableLabel::ClickableLabel;

    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};
