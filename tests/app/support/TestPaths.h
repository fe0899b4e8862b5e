// Paths and fonts the application tests build their cases from: outlines of known extent in points,
// the blank's single move-to, and fonts of the fixed test font set as the main window sets them up.
#pragma once

#include <QFont>
#include <QPainterPath>

// A box outline from (x0, y0) to (x1, y1) that returns to its start (left open, as glyph contours are).
QPainterPath boxPath(double x0, double y0, double x1, double y1);

// What a blank lays out as: one move-to at the origin.
QPainterPath blankPath();

// family at pointSize, no font merging, with an absolute letter spacing in points when not 0.
QFont testFont(const char *family, int pointSize = 72, double spacing = 0);
