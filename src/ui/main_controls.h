// The main window with the full types of its controls, for the units that reach into them.
#pragma once

#include "platform/widgets.h"
#include "ui/FRM_Main.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
