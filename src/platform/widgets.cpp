#include "platform/widgets.h"

#include <QApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>

QWidget* PLT_OwnerWindow() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(window) && window->isVisible())
            return window;
    }
    return nullptr;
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

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (onClick && event->button() == Qt::LeftButton && rect().contains(event->pos()))
        onClick();
}

void PictureLabel::paintEvent(QPaintEvent*) {
    const QPixmap picture = pixmap();
    const QSize natural = picture.deviceIndependentSize().toSize();
    QRect target({}, natural.scaled(natural.boundedTo(size()), Qt::KeepAspectRatio));
    target.moveCenter(rect().center());
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, picture);
}
