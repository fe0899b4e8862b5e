// Group box titles shown whole: the toolkit's styles measure a group box's title with the font's
// rounded text size, which at some font sizes is a pixel or two short of the advance the title is
// drawn with, and the drawing is clipped to it: "Einstellungen" lost its last "n", "…plusieurs
// caractères." its last letter. The style installed here gives every title at least the width its
// text advances, and changes nothing else of the style it stands in for.
#pragma once

class QWidget;

// Installs the whole-title style on every group box inside window (the window owns the style).
void showWholeGroupTitles(QWidget *window);
