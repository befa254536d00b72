/*
 * Keeps windows inside the work area of the main window's screen, and gives widgets their colours,
 * bold type, click handling and scaled pictures. PLT_KeepOnMainScreen ties the placing together:
 * it takes the work area and the frame margins, shrinks the window to the room left inside the
 * frame, then moves the whole frame in through PLT_KeptInArea. The main window is the first
 * visible QMainWindow, looked up afresh at each call, so the answers change once it is shown or
 * hidden.
 */
#include "platform/widgets.h"

#include <QApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace {

QWidget* MainWindow() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(window) && window->isVisible())
            return window;
    }
    return nullptr;
}

QMargins OwnFrameMargins(const QWidget& window) {
    const QRect frame = window.frameGeometry(), inner = window.geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

// The start that keeps [start, start + length) inside [first, first + room), the first when it cannot fit.
int KeptInside(int start, int length, int first, int room) {
    // With first 0 and room 1920, a length of 400 starting at 1900 moves back to 1520. A length of
    // 2000 would give -80, which the outer max lifts to 0, so the overflow falls at the far end.
    return std::max(first, std::min(start, first + room - length));
}

} // namespace

QWidget* PLT_OwnerWindow() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return MainWindow();
}

QRect PLT_MainScreenArea(const QWidget& window) {
    const QWidget* main = MainWindow();
    const QScreen* screen = main ? main->screen() : window.screen();
    return screen ? screen->availableGeometry() : QRect();
}

QMargins PLT_FrameMargins(const QWidget& window) {
    // A window not shown yet has no frame of its own: the window manager will give it the main window's.
    const QMargins frame = OwnFrameMargins(window);
    const QWidget* main = MainWindow();
    return frame.isNull() && main ? OwnFrameMargins(*main) : frame;
}

QPoint PLT_KeptInArea(QPoint corner, QSize outer, const QRect& area) {
    return {KeptInside(corner.x(), outer.width(), area.left(), area.width()),
            KeptInside(corner.y(), outer.height(), area.top(), area.height())};
}

void PLT_KeepOnMainScreen(QWidget& window) {
    if (!window.isWindow() || window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const QRect area = PLT_MainScreenArea(window);
    if (area.isNull())
        return;
    const QMargins frame = PLT_FrameMargins(window);

    const QSize room = area.size().shrunkBy(frame);
    // The minimum size is applied last and so wins over the room: a window that cannot shrink
    // enough stays too large and is placed at the area's left or top.
    const QSize size = window.size().boundedTo(room).expandedTo(window.minimumSize());
    if (size != window.size())
        window.resize(size);
    const QPoint place = PLT_KeptInArea(window.pos(), size.grownBy(frame), area);
    // Left alone when it fits, so that a dialog not placed yet is still centred on its owner.
    if (place != window.pos())
        window.move(place);
}

void PLT_SetBold(QWidget* widget) {
    QFont font = widget->font();
    font.setBold(true);
    widget->setFont(font);
}

void PLT_SetColor(QWidget* widget, QPalette::ColorRole role, std::uint32_t color) {
    QPalette palette = widget->palette();
    palette.setColor(role, PLT_Color(color));
    widget->setPalette(palette);
}

void PLT_SetDarkBar(QWidget* bar, std::uint32_t color) {
    QPalette palette = bar->palette();
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Button})
        palette.setColor(role, PLT_Color(color));
    palette.setColor(QPalette::ButtonText, Qt::white);
    // Must follow the loop and the white caption, since setColor without a group sets the disabled
    // group too and would overwrite this grey.
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0xB4, 0xB4, 0xB4));
    bar->setPalette(palette);
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
    // A release outside the label does nothing, so a press can be cancelled by dragging away.
    if (onClick && event->button() == Qt::LeftButton && rect().contains(event->pos()))
        onClick();
}

void PictureLabel::paintEvent(QPaintEvent*) {
    const QPixmap picture = pixmap();
    const QSize natural = picture.deviceIndependentSize().toSize();
    // A 200x100 picture in a 100x100 label is bounded to 100x100 and scaled to 100x50. One that
    // fits is bounded to its own size, so it is never enlarged.
    QRect target({}, natural.scaled(natural.boundedTo(size()), Qt::KeepAspectRatio));
    target.moveCenter(rect().center());
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, picture);
}
