// The list of saved diagnoses: open one into the Diagnostic tab, delete or rename one.
#pragma once

#include <QDialog>

#include <optional>

class QMenu;
class QPushButton;
class QTreeWidget;

class TFLoadDiag : public QDialog {
public:
    TFLoadDiag();
    ~TFLoadDiag() override;

    void FormShow();
    void FormClose();
    void FormDestroy();
    void BOKClick();
    void BCancelClick();
    void BDeleteClick();
    void RenameRecordClick();

    QPushButton* const BCancel;
    QTreeWidget* const LVRecord;
    QPushButton* const BOK;
    QPushButton* const BDelete;
    QMenu* const PMRecord;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The record of the selected row; none for no row or the "No recording" row.
    std::optional<std::uint32_t> SelectedRecord() const;

    bool closed = false;
};

// Rebuilds the history's list and shows it.
void LDIAG_FillList();
// Shows the window modally, unless it is open already.
void LDIAG_ShowModal();
