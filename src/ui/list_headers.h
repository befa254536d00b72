// The column headers of the six result lists, painted in the program's blue with a light separator. They also stretch
// one column so that the columns fill the list, and the vehicle-information detail list says when it is empty.
#pragma once

#include <QHeaderView>

class QTreeWidget;

class ResultListHeader : public QHeaderView {
public:
    // Takes its settings from the list's object name; a list not among the six keeps the platform's own look.
    explicit ResultListHeader(QTreeWidget* list);

    // Off: the header paints itself as the platform does.
    void SetPainted(bool painted);
    bool IsPainted() const { return painted; }
    // The widened column takes what the columns leave of the list's width, less 6 pixels. Run at every paint, resize
    // of the list and resize of a column.
    void FillWidth();

protected:
    void paintEvent(QPaintEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidget* list;
    // Kept apart from the list: while the list is being destroyed its viewport still receives events.
    QWidget* listViewport;
    int summedColumns = 0;
    int widenedColumn = -1;
    bool clientWidth = false;     // the list's inner width rather than its outer one
    bool centresCaptions = false; // of the columns whose alignment is centred
    bool emptyNotice = false;
    bool painted = false;
    bool filling = false;
};

// Installs the painted header on the list; done when the list is made.
ResultListHeader* SCR_NewResultListHeader(QTreeWidget* list);
