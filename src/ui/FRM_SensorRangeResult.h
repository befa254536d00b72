// The result of the sensors' range check: one line per value outside its normal working range, and one per value
// that could not be read, with the reason.
#pragma once

#include "core/text_utils.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TFRangeResult : public QDialog {
public:
    TFRangeResult();

    void FormShow();
    void BCloseClick();

    QLabel* const LTitle;
    QPlainTextEdit* const MResult;
    QPushButton* const BClose;
};

// Shows the lines until the user closes the window. The caller pauses the scheduler around it.
void SRR_ShowReport(const StringList& lines);
