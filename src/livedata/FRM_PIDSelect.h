// The chooser in which a search box narrows the chart's parameter list; the choice lands in one curve's PID chooser.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class TFPIDSelect : public QDialog {
public:
    explicit TFPIDSelect(QWidget* owner);
    ~TFPIDSelect() override;

    // Not modal. A window already shown is only brought to the front, keeping its search and list.
    void FormShowFrom(int curve);
    void FormShow();
    void FormResize();
    void ESearchChange();
    void LBPIDDblClick();
    void BSelectClick();
    void BCancelClick();

    QWidget* PSearch;
    QLabel* ISearch;
    QLineEdit* ESearch;
    QListWidget* LBPID;
    QPushButton* BSelect;
    QPushButton* BCancel;
    int TargetCurve = 1;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int WidthForEntries() const;
};

extern TFPIDSelect* FPIDSelect;
