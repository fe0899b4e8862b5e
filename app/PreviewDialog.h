// The preview: the glyph outlines a Save of the current text would cut, their overall height and
// width in the window's unit, and a red notice when they exceed the cutting area. The main window
// owns one instance, refreshes it with updateUI and runs it modally.
#pragma once

#include <QDialog>
#include <QList>
#include <QPainterPath>
#include <QString>

class Ui_PreviewDialog;

class PreviewDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PreviewDialog(QWidget *parent);
    ~PreviewDialog() override;

    // Rebuilds the scene from the paths and the two labels in the language of langCode.
    void updateUI(QString langCode, QList<QPainterPath> paths, bool isInch);

private slots:
    void on_btnExit_clicked();

private:
    Ui_PreviewDialog *ui;
};
