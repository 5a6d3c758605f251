// The parts the pictures are built from: controls and the window frame,
// hardware, tables and charts.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "draw.h"

// Controls and the window frame (controls.cpp).

struct Pane {
    QString text;
    int width;  // 0 takes the rest
};

void button(QPainter& p, const QRect& r, const QString& label, bool is_default = false);
void check_box(QPainter& p, QPoint top_left, bool checked, const QString& label);
// An etched frame with its title in a gap of the top line; returns the inside.
QRect group_box(QPainter& p, const QRect& r, const QString& title);
// `thumb_start` and `thumb_length` are fractions of the track.
void scroll_bar_v(QPainter& p, const QRect& r, double thumb_start, double thumb_length);
// A status bar along the bottom of r; returns what is left above it.
QRect status_bar(QPainter& p, const QRect& r, const std::vector<Pane>& panes);
// A top-level window filling r: frame, caption, menu bar. Returns the client area.
QRect draw_window(QPainter& p, const QRect& r, const QString& title, const QStringList& menus);

// Hardware, for slides and icons alike (hardware.cpp).

// A tower file server, seen from the front.
void draw_server_tower(QPainter& p, const QRect& body);
// A desktop workstation: monitor on a stand, keyboard in front.
void draw_workstation(QPainter& p, const QRect& r);
// A yellow lightning bolt filling r: the power Tarvex puts behind a server.
void draw_lightning_bolt(QPainter& p, const QRect& r);

// Tables (table.cpp).

struct Column {
    QString title;
    int width;  // 0 takes the rest
    int align = Qt::AlignLeft;
};

struct TableStyle {
    int row_height = 18;
    bool header = true;
    bool grid_lines = false;
    int selected_row = -1;
    // Optional per-cell text colour and boldness.
    std::function<QColor(int row, int column)> colour;
    std::function<bool(int row, int column)> bold;
};

// Draws a table into a white area r; columns are laid out left to right.
void draw_table(QPainter& p, const QRect& r, const std::vector<Column>& columns, const std::vector<QStringList>& rows,
                const TableStyle& style);

// Charts (chart.cpp).

struct Axis {
    double lo, hi, step;
    QString title;
};

struct Plot {
    QRect area;
    Axis x;
    Axis y;
    std::optional<Axis> y2;
    QStringList categories;  // when set, x is one slot per category

    int x_at(double v) const { return area.left() + qRound((v - x.lo) / (x.hi - x.lo) * (area.width() - 1)); }
    int y_at(double v, const Axis& a) const {
        return area.bottom() - qRound((v - a.lo) / (a.hi - a.lo) * (area.height() - 1));
    }
    int slot_width() const { return area.width() / int(categories.size()); }
    int slot_left(int i) const { return area.left() + i * slot_width(); }
};

enum class Marker { square, diamond, triangle };

struct LegendItem {
    QString label;
    QColor colour;
};

// Background, grid, axes, tick labels and axis titles.
void draw_plot_frame(QPainter& p, const Plot& plot);
// Bars in groups, one group per category and one bar per series.
void draw_bars(QPainter& p, const Plot& plot, const std::vector<std::vector<double>>& series,
               const std::vector<QColor>& colours, bool value_labels);
void draw_line_series(QPainter& p, const Plot& plot, const Axis& axis, const std::vector<QPointF>& points,
                      const QColor& colour, Marker marker);
// A one-row legend ending at top_right.x(); returns its rectangle.
QRect draw_legend(QPainter& p, QPoint top_right, const std::vector<LegendItem>& items);
// A results window: frame, white page with heading and sub-heading.
// Returns the page area below the headings.
QRect chart_window(QPainter& p, const QRect& r, const QString& title, const QString& heading, const QString& subheading,
                   const std::vector<Pane>& status);
