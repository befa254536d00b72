// The trouble-code decoder: a positive reply of service 17 or 18 (KWP2000) or 19 (UDS), typed or pasted as hex
// digits, becomes a report of its codes with their descriptions, status bits and failure types:
//
//     17h  "57" then records of code and failure type:        57 014311 019613
//     18h  "58" a count, then records of code and status:     58 02 0143E0 019660
//     19h  "59" sub-function and mask, then code, failure
//          type and status:                                   59 02 FF 01431109 01961328
//          sub-functions 04 and 06 give one code and status   59 06 01431109 01 ...
//          right after the sub-function
//
// The reply identifier may be left out. Captions are not translated.
#pragma once

#include "vehicle/dtc_list.h"

#include <QDialog>

#include <string>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;

class TFDecodeUds : public QDialog {
public:
    explicit TFDecodeUds(QWidget* owner);

    void BDecodeClick();

    QComboBox* CBSID = nullptr;
    QLabel* Label1 = nullptr;
    QPlainTextEdit* MData = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* BDecode = nullptr;
    QTextEdit* REData = nullptr;
    bool reportStarted = false; // the report has a first line
};

void DUDS_Decode17(TFDecodeUds& form);
void DUDS_Decode18(TFDecodeUds& form);
void DUDS_Decode19(TFDecodeUds& form);
// The report block of one code.
void DUDS_WriteCode(const DtcList& list, std::size_t index);
// Appends the text as a new paragraph in that style.
void DUDS_WriteLine(TFDecodeUds& form, const std::string& text, bool bold, bool underline);

// Created on first use and kept; modeless, so the scheduler runs on.
void DUDS_Show();
// Null until first use.
TFDecodeUds* DUDS_Form();
