// The size check: the extent of a glyph path list in the window's unit and the test against the
// machine's cutting area of 296 mm across and 603 mm down. No state; every answer depends only on the
// arguments.
#pragma once

#include <QList>
#include <QPainterPath>
#include <QPair>

class TTFtoKTD_Util
{
public:
    TTFtoKTD_Util() {}

    // (width, height) of the box of the paths' outlines as they are cut: their lines and the extremes
    // of their curves, not the curves' control points: inches with two decimals when isInch, else
    // millimetres rounded to two decimals and then to one. A path without outline (a blank's single
    // move-to) adds nothing; a list without any outline gives 0 x 0.
    QPair<double, double> GetItemSize(QList<QPainterPath> paths, bool isInch);

    // Whether the paths fit the cutting area (a value equal to a limit fits).
    bool CheckItemSize(QList<QPainterPath> paths, bool isInch);
    // The same test on a width and height given in inches (isInch) or millimetres.
    bool CheckItemSize(double width, double height, bool isInch);
};

// value rounded to the given number of decimals as its fixed-notation text reads back: the exact
// double goes to the nearest decimal, an exact tie to the even digit (12.25 gives 12.2). Independent
// of the process locale.
double roundToDecimals(double value, int decimals);
