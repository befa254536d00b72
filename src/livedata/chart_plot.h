// The curves of the chart window, over QCustomPlot. The points live in our own series, which the tests and the
// snapshot read; the plot gets each point as it is added and is redrawn at most once per pass of the event loop,
// however many points came in meanwhile, and only once the link's events have been taken.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

class QCustomPlot;
class QCPAxis;
class QCPGraph;
class QTimer;

class ChartPlot : public QWidget {
public:
    static constexpr int SeriesCount = 8;
    // The mark series: its points carry labels and no line.
    static constexpr int MarkSeries = 4;
    // The replay cursor: a vertical line over the left axis's range, which therefore does not fit the axis.
    static constexpr int CursorSeries = 5;

    enum class Axis { Bottom, Left, Right };

    struct Point {
        double x = 0;
        double y = 0; // NaN for a null point, which is not drawn
        QString label;
        bool IsNull() const { return std::isnan(y); }
    };

    struct Series {
        std::vector<Point> points;
        QColor color;
        int width = 1;
        bool visible = true;
        Axis axis = Axis::Left;
    };

    explicit ChartPlot(QWidget* parent = nullptr);

    const Series& GetSeries(int series) const;
    void AddPoint(int series, double x, double y, const QString& label = {});
    void AddNull(int series);
    void ClearSeries(int series);
    void SetColor(int series, const QColor& color);
    void SetWidth(int series, int width);
    void SetVisible(int series, bool visible);

    double Minimum(Axis axis) const;
    double Maximum(Axis axis) const;
    // Refused when it would put the minimum above the maximum, as the other way round.
    void SetMinimum(Axis axis, double value);
    void SetMaximum(Axis axis, double value);
    // The bounds in either order.
    void SetRange(Axis axis, double a, double b);
    // A value axis that follows its curves.
    void SetAutomatic(Axis axis, bool on);
    bool Automatic(Axis axis) const;
    void SetTitle(Axis axis, const QString& title);
    QString Title(Axis axis) const;
    void SetAxisVisible(Axis axis, bool visible);
    bool AxisVisible(Axis axis) const;
    void SetGrid(Axis axis, bool visible);
    bool Grid(Axis axis) const;
    // Zooming with the mouse wheel and panning by dragging, in both directions.
    void SetZoomAndPan(bool on);
    void SetBackColor(const QColor& color);
    QColor BackColor() const;

    void QueueReplot();
    bool ReplotQueued() const { return replotQueued; }
    // Fits the automatic value axes to their curves now, as the next redraw would.
    void FitValueAxes();
    // Redraws now: for the snapshot and for a test's picture.
    void Replot();
    int ReplotCount() const { return replots; }
    bool SaveBitmap(const QString& path);

    QCustomPlot* Plot() const { return plot; }

private:
    QCPAxis* AxisOf(Axis axis) const;
    void FitValueAxis(Axis axis);
    void ReplotWhenIdle();

    QCustomPlot* plot;
    QTimer* replotTimer;
    std::array<Series, SeriesCount> series;
    std::array<QCPGraph*, SeriesCount> graphs{};
    std::array<bool, 3> automatic{false, true, true};
    bool replotQueued = false;
    std::uint32_t queuedSinceMs = 0;
    int replots = 0;
};
