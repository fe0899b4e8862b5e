// The save road's plain steps: the proposed file name and the name check, the canvas of the SVG
// document, the document that Qt's SVG generator paints from the glyph paths, its rewrite into the
// SVG text the engine reads (every subpath closed), the file write, and the KTD export that strings
// the last of them together. The main window runs the road (MainWindow::on_btnSave_clicked, CreateKTD);
// tests and the benchmark call the steps directly.
//
// The SVG text carries no XML declaration, namespace, title, desc, defs or g element: one svg element
// with width and height in millimetres and a viewBox in points, and one path per glyph path with the
// stroke style of the painter and a d whose every subpath ends with "z".
#pragma once

#include <QByteArray>
#include <QList>
#include <QPainterPath>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>

class QBrush;
class QPen;
class QSvgGenerator;
class QWidget;

// The save dialog and the warning box, as the main window reaches them (tests answer them instead).
// The dialog answers the full name of the file to write, which ends in defaultSuffix (withDefaultSuffix
// of the name typed); where that file exists, it has asked whether to replace it.
using SaveDialogFunction =
    std::function<QString(QWidget *parent, const QString &caption, const QString &proposal,
                          const QString &filter, const QString &defaultSuffix)>;
using WarningBoxFunction = std::function<void(const QString &title, const QString &text)>;
// The engine's conversion as the export calls it (CreateKTDData; tests make it fail on purpose).
using KtdConverterFunction = std::function<uint64_t(const char *svg, uint64_t svgLength, unsigned char *out,
                                                    uint64_t outSize, const char *name, int32_t nameLength)>;
// The platform's native save dialog: no selected-filter output; empty when cancelled. The question
// whether to replace a file is asked after it, about the file the name with its suffix names (the
// dialog itself would ask about the name as typed); No opens the dialog again. Either closed from
// outside (no button pressed) answers empty, as Cancel does.
QString nativeSaveDialog(QWidget *parent, const QString &caption, const QString &proposal,
                         const QString &filter, const QString &defaultSuffix);
// path as it is when its file name ends in "." and suffix, in any case (the dialog's filter shows such
// a file), or when suffix is empty; else with "." and suffix added: "design.v2" becomes
// "design.v2.ktd". The toolkit's dialog adds the suffix only to a name without any dot.
QString withDefaultSuffix(const QString &path, const QString &suffix);
// A modal warning box without parent window, with the platform's default OK button.
void modalWarningBox(const QString &title, const QString &text);

// The first of TTF0001.ktd .. TTF9999.ktd that does not exist in the folder of savePath (the working
// directory while savePath is empty), bare; TTF0001.ktd when all exist.
QString proposeKtdFileName(const QString &savePath);

// Whether the base name of path (file name up to its first dot) is one or more ASCII letters, digits,
// hyphens, underscores, parentheses and blanks.
bool isValidKtdBaseName(const QString &path);

// The canvas of the document: the text's extent plus one point plus the average character width
// across, plus one point plus half its height down. When that leaves less than 1 either way (a text
// ending in a blank whose first glyph starts left of its origin), the width comes from the largest
// right edge of the paths instead, and neither is less than 1.
QSize svgCanvasSize(const QList<QPainterPath> &paths, double width, double height);

// The document title for a file name: "&", "<" and ">" escaped for character data, control
// characters and noncharacters (U+FDD0 to U+FDEF, and the last two code points of every plane)
// dropped: the ones XML cannot hold at all, and the rest alike.
QString svgTitleForFileName(const QString &fileName);

// Sets the tools of an export: a solid pen with round caps and joins, and a brush of transparent black
// without pattern. Colour and width of the pen stay as they are.
void setExportTools(QPen &pen, QBrush &brush);

// The path as the generator is given it. The document writes numbers with six significant digits,
// rounded to nearest with an exact tie to the even digit; the generator's stream sends a tie away from
// zero instead (1234.125 would read 1234.13). So a coordinate that lies exactly halfway between two
// six-digit numbers and whose even neighbour is the one nearer to zero moves by one unit in the last
// place towards zero; every other coordinate stays as it is.
QPainterPath pathWithEvenTies(const QPainterPath &path);

// Tells the generator canvas, view box, title and description and paints every path with pen and
// brush, antialiased (each through pathWithEvenTies). The generator's output (buffer or file) must be
// set. False when it cannot paint.
bool paintGlyphDocument(QSvgGenerator &generator, const QList<QPainterPath> &paths, QSize canvas,
                        const QString &title, const QPen &pen, const QBrush &brush);

// The generator's document in memory (UTF-8 bytes with declaration, title and groups).
QByteArray glyphDocument(const QList<QPainterPath> &paths, QSize canvas, const QString &title,
                         const QPen &pen, const QBrush &brush);

// A path's d with every subpath closed: trimmed, " z" appended when it does not end in z or Z, and
// "z " inserted before every "M" that follows an open subpath.
QString closeSubpaths(const QString &d);

// Rewrites the generator's document into the SVG text for the engine. False (svgText untouched) when
// the document does not parse or has no svg element.
bool rewriteForEngine(const QByteArray &document, QByteArray &svgText);

// Writes size bytes to path through a temporary file beside it that replaces the old file only once
// all is written; on any failure the old file stays as it was. In a folder that refuses new files, where
// no temporary file can be made, nothing is written, not even over an existing file that could be
// written. Answers whether the file now holds the bytes.
bool writeFileImage(const QString &path, const unsigned char *data, qint64 size);

// Whether the glyph paths hold anything to cut: an outline, not only blanks (and characters the font
// lacks). The export refuses paths that do not.
bool holdsAnythingToCut(const QList<QPainterPath> &paths);

// The KTD file of the glyph paths: their document on canvas, titled for the file name of path and
// painted with pen and brush (glyphDocument), rewritten for the engine, converted by convert into a
// file image in a buffer of 20 MiB from the system heap, and written to path (writeFileImage). The
// short name handed to the conversion is the base name of path. False when the paths hold no outline
// (nothing to cut: blanks and characters the font lacks only), the document does not rewrite, the
// buffer cannot be had, the conversion answers 0 or more than the buffer holds, or the write fails;
// the old file at path then stays as it was.
bool exportKtdFile(const QString &path, const QList<QPainterPath> &paths, QSize canvas, const QPen &pen,
                   const QBrush &brush, const KtdConverterFunction &convert);
