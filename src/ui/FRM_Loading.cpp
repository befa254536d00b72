/*
 * Builds the frameless 300 by 300 splash window, centred on the primary screen, and draws it at
 * once, without a running event loop.
 */
#include "ui/FRM_Loading.h"

#include "core/resource_images.h"
#include "core/version.h"
#include "platform/text_codec.h"
#include "platform/widgets.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QWindow>

TFLoading::TFLoading()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint), ILoad(PLT_Named<QLabel>("ILoad", this)),
      LVersion(PLT_Named<QLabel>("LVersion", ToQt("Version " + APP_FullVersion), this)) {
    constexpr int Margin = 20;
    setObjectName("FLoading");
    setWindowTitle(ToQt(APP_Title));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(300, 300);
    move(QGuiApplication::primaryScreen()->geometry().center() - rect().center());
    ILoad->resize(size());
    ILoad->setPixmap(RES_LoadProgramImage("RC_LOGO", size()));

    PLT_SetBold(LVersion);
    PLT_SetColor(LVersion, QPalette::WindowText, 0xFFFFFF);
    LVersion->adjustSize();
    LVersion->move(width() - LVersion->width() - Margin, height() - LVersion->height() - Margin);
}

void TFLoading::ShowNow() {
    show();
    // show() only asks for the window, so events are pumped by hand in steps of 2 ms until the
    // system exposes it. After 200 ms the wait gives up, so a window that never gets exposed
    // cannot hold up start-up.
    for (const QDeadlineTimer patience(200); !windowHandle()->isExposed() && !patience.hasExpired(); QThread::msleep(2))
        QCoreApplication::processEvents();
    repaint();
    QCoreApplication::processEvents();
}
