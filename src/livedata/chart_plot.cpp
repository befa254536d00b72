#include "livedata/chart_plot.h"

#include "core/event_queue.h"
#include "core/timers.h"

#include <QTimer>
#include <QVBoxLayout>

// The program builds without Qt's keywords; QCustomPlot's header uses them.
#define signals Q_SIGNALS
#define slots Q_SLOTS
#define emit Q_EMIT
#define foreach Q_FOREACH
#include <qcustomplot.h>
#undef signals
#undef slots
#undef emit
#undef foreach

#include <limits>

namespace {

constexpr double Nothing = std::numeric_limits<double>::quiet_NaN();

// A wide pen's stroke costs the raster engine many times a thin line's, and the chart redraws its curves for every
// sample: a 2 px trace took the whole core and a tenth of the samples. So a wide trace is drawn as thin lines side
// by side, across and along, which look the same on a chart and cost a few thin lines.
class TraceGraph final : public QCPGraph {
public:
    using QCPGraph::QCPGraph;

protected:
    void drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const override {
        const QPen pen = painter->pen();
        const int width = pen.width();
        if (width <= 1 || pen.style() != Qt::SolidLine || lines.size() < 2) {
            QCPGraph::drawLinePlot(painter, lines);
            return;
        }
        QPen thin = pen;
        thin.setWidth(1);
        thin.setCapStyle(Qt::FlatCap);
        painter->setPen(thin);
        const int low = -(width - 1) / 2;
        const int high = width / 2;
        const auto shifted = [&](int dx, int dy) {
            painter->translate(dx, dy);
            drawPolyline(painter, lines);
            painter->translate(-dx, -dy);
        };
        for (int dy = low; dy <= high; ++dy)
            shifted(0, dy);
        for (int dx = low; dx <= high; ++dx) {
            if (dx != 0)
                shifted(dx, 0);
        }
        painter->setPen(pen);
    }
};

// However busy the link keeps the event queue, a curve is redrawn within this time.
constexpr std::uint32_t LongestReplotDelayMs = 40;

} // namespace

ChartPlot::ChartPlot(QWidget* parent) : QWidget(parent), plot(new QCustomPlot(this)), replotTimer(new QTimer(this)) {
    replotTimer->setSingleShot(true);
    replotTimer->setInterval(0);
    connect(replotTimer, &QTimer::timeout, this, &ChartPlot::ReplotWhenIdle);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(plot);
    plot->setNoAntialiasingOnDrag(true);
    plot->yAxis2->setVisible(true);
    plot->xAxis2->setVisible(false);
    plot->yAxis2->grid()->setVisible(false);
    plot->axisRect()->setMargins({4, 2, 4, 2});
    for (int i = 0; i < SeriesCount; ++i) {
        graphs[i] = new TraceGraph(plot->xAxis, plot->yAxis);
        graphs[i]->setAdaptiveSampling(true);
    }
    // The left axis belongs to way 1 (red), the right one to way 2 (green).
    QFont bold = plot->yAxis->labelFont();
    bold.setBold(true);
    plot->yAxis->setLabelFont(bold);
    plot->yAxis2->setLabelFont(bold);
    plot->yAxis->setLabelColor(QColor(255, 0, 0));
    plot->yAxis2->setLabelColor(QColor(0, 128, 0));
    series[1].axis = Axis::Right; // way 2
    graphs[1]->setValueAxis(plot->yAxis2);
    QCPGraph* marks = graphs[MarkSeries];
    marks->setLineStyle(QCPGraph::lsNone);
    marks->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDiamond, 7));
}

const ChartPlot::Series& ChartPlot::GetSeries(int index) const {
    return series.at(static_cast<std::size_t>(index));
}

void ChartPlot::AddPoint(int index, double x, double y, const QString& label) {
    Series& line = series.at(static_cast<std::size_t>(index));
    line.points.push_back({x, y, label});
    if (std::isnan(y) && index == MarkSeries)
        return; // nothing to show for it
    graphs[index]->addData(x, y);
    if (index == MarkSeries && !label.isEmpty()) {
        auto* text = new QCPItemText(plot);
        text->setClipToAxisRect(true);
        text->position->setAxes(plot->xAxis, AxisOf(line.axis));
        text->position->setCoords(x, y);
        text->setPositionAlignment(Qt::AlignCenter);
        text->setText(label);
        text->setBrush(QColor(255, 255, 0));
        text->setPen(QPen(Qt::black, 2));
        text->setPadding({3, 1, 3, 1});
        text->setProperty("mark", true);
    }
}

void ChartPlot::AddNull(int index) {
    AddPoint(index, GetSeries(index).points.empty() ? 0 : GetSeries(index).points.back().x, Nothing);
}

void ChartPlot::ClearSeries(int index) {
    series.at(static_cast<std::size_t>(index)).points.clear();
    graphs[index]->data()->clear();
    if (index != MarkSeries)
        return;
    for (int item = plot->itemCount() - 1; item >= 0; --item) {
        if (plot->item(item)->property("mark").toBool())
            plot->removeItem(item);
    }
}

void ChartPlot::SetColor(int index, const QColor& color) {
    Series& line = series.at(static_cast<std::size_t>(index));
    line.color = color;
    graphs[index]->setPen(QPen(color, line.width));
}

void ChartPlot::SetWidth(int index, int width) {
    Series& line = series.at(static_cast<std::size_t>(index));
    line.width = width;
    graphs[index]->setPen(QPen(line.color, width));
    graphs[index]->setAntialiased(width <= 1);
}

void ChartPlot::SetVisible(int index, bool visible) {
    series.at(static_cast<std::size_t>(index)).visible = visible;
    graphs[index]->setVisible(visible);
}

QCPAxis* ChartPlot::AxisOf(Axis axis) const {
    switch (axis) {
    case Axis::Bottom:
        return plot->xAxis;
    case Axis::Left:
        return plot->yAxis;
    case Axis::Right:
        break;
    }
    return plot->yAxis2;
}

double ChartPlot::Minimum(Axis axis) const {
    return AxisOf(axis)->range().lower;
}

double ChartPlot::Maximum(Axis axis) const {
    return AxisOf(axis)->range().upper;
}

void ChartPlot::SetMinimum(Axis axis, double value) {
    if (value <= Maximum(axis))
        AxisOf(axis)->setRangeLower(value);
}

void ChartPlot::SetMaximum(Axis axis, double value) {
    if (value >= Minimum(axis))
        AxisOf(axis)->setRangeUpper(value);
}

void ChartPlot::SetRange(Axis axis, double a, double b) {
    AxisOf(axis)->setRange(std::min(a, b), std::max(a, b));
}

void ChartPlot::SetAutomatic(Axis axis, bool on) {
    automatic[static_cast<std::size_t>(axis)] = on;
}

bool ChartPlot::Automatic(Axis axis) const {
    return automatic[static_cast<std::size_t>(axis)];
}

void ChartPlot::SetTitle(Axis axis, const QString& title) {
    AxisOf(axis)->setLabel(title);
}

QString ChartPlot::Title(Axis axis) const {
    return AxisOf(axis)->label();
}

void ChartPlot::SetAxisVisible(Axis axis, bool visible) {
    AxisOf(axis)->setVisible(visible);
}

bool ChartPlot::AxisVisible(Axis axis) const {
    return AxisOf(axis)->visible();
}

void ChartPlot::SetGrid(Axis axis, bool visible) {
    AxisOf(axis)->grid()->setVisible(visible);
}

bool ChartPlot::Grid(Axis axis) const {
    return AxisOf(axis)->grid()->visible();
}

void ChartPlot::SetBackColor(const QColor& color) {
    plot->setBackground(color);
    plot->axisRect()->setBackground(color);
    const QColor ink = color.lightness() < 128 ? Qt::white : Qt::black;
    for (QCPAxis* axis : {plot->xAxis, plot->yAxis, plot->yAxis2}) {
        axis->setBasePen(QPen(ink));
        axis->setTickPen(QPen(ink));
        axis->setSubTickPen(QPen(ink));
        axis->setTickLabelColor(ink);
    }
}

void ChartPlot::SetZoomAndPan(bool on) {
    plot->setInteractions(on ? QCP::iRangeDrag | QCP::iRangeZoom : QCP::Interactions());
    plot->axisRect()->setRangeDrag(Qt::Horizontal | Qt::Vertical);
    plot->axisRect()->setRangeZoom(Qt::Horizontal | Qt::Vertical);
}

QColor ChartPlot::BackColor() const {
    return plot->axisRect()->backgroundBrush().color();
}

// A sample's events are still in the queue when its curve is queued for a redraw: among them the request for the next
// sample. Drawing first would hold that request back by the whole redraw, so the redraw waits until the queue is
// empty, that is while the ECU answers, or at most a few tens of milliseconds. It looks again on each pass of the
// event loop, through a timer: the ticks that take the waiting events are timers too and get their turn in between.
void ChartPlot::QueueReplot() {
    if (std::exchange(replotQueued, true))
        return;
    queuedSinceMs = TMR_NowMs();
    replotTimer->start();
}

void ChartPlot::ReplotWhenIdle() {
    if (!replotQueued)
        return;
    if (EVQ_HasWaiting() && TMR_NowMs() - queuedSinceMs < LongestReplotDelayMs)
        replotTimer->start();
    else
        Replot();
}

void ChartPlot::FitValueAxis(Axis axis) {
    if (!Automatic(axis))
        return;
    bool first = true;
    for (int i = 0; i < SeriesCount; ++i) {
        if (i == MarkSeries || i == CursorSeries || series[i].axis != axis || !series[i].visible ||
            graphs[i]->data()->isEmpty())
            continue;
        bool found = false;
        const QCPRange range = graphs[i]->getValueRange(found, QCP::sdBoth, plot->xAxis->range());
        if (!found)
            continue;
        QCPRange wanted = range;
        if (!first)
            wanted.expand(AxisOf(axis)->range());
        if (wanted.size() <= 0)
            wanted = {wanted.lower - 1, wanted.upper + 1};
        AxisOf(axis)->setRange(wanted);
        first = false;
    }
    // A little room above and below, so that no curve runs along the frame.
    if (!first) {
        const QCPRange range = AxisOf(axis)->range();
        AxisOf(axis)->setRange(range.lower - range.size() * 0.03, range.upper + range.size() * 0.03);
    }
}

void ChartPlot::FitValueAxes() {
    FitValueAxis(Axis::Left);
    FitValueAxis(Axis::Right);
}

void ChartPlot::Replot() {
    replotQueued = false;
    ++replots;
    FitValueAxis(Axis::Left);
    FitValueAxis(Axis::Right);
    plot->replot();
}

bool ChartPlot::SaveBitmap(const QString& path) {
    Replot();
    return plot->saveBmp(path);
}
