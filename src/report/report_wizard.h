// What the wizard's pages share: their settings file and their place on the main window.
#pragma once

#include "platform/ini_file.h"

class QDialog;
class QLabel;
class QPushButton;
class QTreeWidget;

IniFile RPT_PrefsFile();
// Centres the page on the main window and shows it without waiting.
void RPT_ShowPage(QDialog& page);
// The frame of a list page: its title, the list, and the row of all / none / previous / next buttons with their texts.
void RPT_LayOutListPage(QDialog& page, QLabel* title, QTreeWidget* list, QPushButton* all, QPushButton* none,
                        QPushButton* previous, QPushButton* next);
void RPT_SetListPageButtonTexts(QPushButton* all, QPushButton* none, QPushButton* previous, QPushButton* next);
// A report-style list with check boxes and the two columns' titles.
void RPT_SetUpCheckList(QTreeWidget* list, int firstTitle, int secondTitle);
void RPT_CheckAll(QTreeWidget* list, bool checked);
int RPT_CheckedCount(const QTreeWidget* list);
