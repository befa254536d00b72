// The splash window.
#pragma once

#include <QWidget>

class QLabel;

class TFLoading : public QWidget {
public:
    TFLoading();
    // Returns once it is on the screen, since start-up then keeps the event loop from running.
    void ShowNow();

    QLabel* ILoad;
    QLabel* LVersion;
};
