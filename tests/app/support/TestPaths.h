// Paths and fonts the application tests build their cases from: outlines of known extent in points,
// the blank's single move-to, fonts of the fixed test font set as the main window sets them up, and the
// font files beyond that set which some tests load themselves (Debian packages named in scripts/setup).
#pragma once

#include <QFont>
#include <QPainterPath>

// A box outline from (x0, y0) to (x1, y1) that returns to its start (left open, as glyph contours are).
QPainterPath boxPath(double x0, double y0, double x1, double y1);

// What a blank lays out as: one move-to at the origin.
QPainterPath blankPath();

// family at pointSize, no font merging (the layout takes its spacing as an argument, not from the font).
QFont testFont(const char *family, int pointSize = 72);

// Font files outside the fixed font set, where their Debian packages install them.
extern const char kLohitDevanagariFile[]; // fonts-lohit-deva: family "Lohit Devanagari"
extern const char kNotoColorEmojiFile[];  // fonts-noto-color-emoji: family "Noto Color Emoji", no outlines
extern const char kGuseulFile[];          // fonts-alee: family "Guseul", Hangul only
extern const char kBandalFile[];          // fonts-alee: family "Bandal", Hangul (composed from conjoining
                                          // jamo by HarfBuzz) and Latin
