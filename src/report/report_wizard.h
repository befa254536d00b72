// What the wizard's pages share: their settings file and their place on the main window.
#pragma once

#include "platform/ini_file.h"

class QDialog;
class QTreeWidget;

IniFile RPT_PrefsFile();
// Centres the page on the main window and shows it without waiting.
void RPT_ShowPage(QDialog& page);
// A report-style list with check boxes and the two columns' titles.
void RPT_SetUpCheckList(QTreeWidget* list, int firstTitle, int secondTitle);
void RPT_CheckAll(QTreeWidget* list, bool checked);
int RPT_CheckedCount(const QTreeWidget* list);
