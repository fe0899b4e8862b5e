// The application's one window: the lettering being edited (font family, style, point size, spacing,
// text), the unit of the spacing, the UI language, the pre-translated texts of the save road, and the
// About and preview dialogs it owns.
//
// The glyph layout, the save road and the preview are plain modules (GlyphLayout, SaveRoad,
// PreviewDialog) that know nothing of the window; its members that hand them the current text are in
// MainWindow.cpp with the rest.
//
// The program's catalogue is installed only while texts are fetched (construction, a language switch);
// what is needed later is kept in members. `curFont` changes only through the family, style and size
// lists, the size field and the spacing spin box.
#pragma once

#include "PreviewDialog.h"
#include "SaveRoad.h"
#include "ktd/KtdEngine.h"
#include "toolAboutDialog.h"

#include <QBrush>
#include <QFont>
#include <QFontDatabase>
#include <QList>
#include <QMainWindow>
#include <QPainterPath>
#include <QPen>
#include <QString>

class QAction;
class QActionGroup;
class QIntValidator;
class Ui_MainWindow;

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // Builds the window for the locale name ("en_US" selects inches); showLanguageMenu adds the
    // Language menu (the program's start-up passes false).
    MainWindow(QString localeName, bool showLanguageMenu, QWidget *parent);
    ~MainWindow() override;

private slots:
    void on_listFontFamily_currentRowChanged(int currentRow);
    void on_listFontStyle_currentRowChanged(int currentRow);
    void on_listFontSize_currentRowChanged(int currentRow);
    void on_dsbLetterSpace_valueChanged(double value);
    void on_actionAbout_triggered();
    void on_btnPreview_clicked();
    void switchLanguage(QAction *action);
    void on_btnSave_clicked();
    void on_textEdit_textChanged(const QString &text);
    void on_lineSize_textChanged(const QString &text);
    void on_lineSize_editingFinished();

private:
    // Family, style and size lists.
    void updateFamilies();
    void updateFontStyle(QString family);
    void SetStyleData(QString style);
    void updateFontSize(QString family);
    // Unit of the spacing and range of the spin box for a locale name.
    void updateLetterSpace(QString localeName);
    // Fetches the save road's texts into their members (a catalogue is installed while it runs).
    void retranslateUi();
    // Help menu with the About action; the optional Language menu; language switch by locale name.
    void CreateMenu();
    void setLangMenu(QString langCode);
    void changeDispLang(QString localeName);

    // Glyph layout: the outlines of the text in curFont, one path per character, spaced by the
    // spacing exactly as typed; CalcPos places character i.
    QList<QPainterPath> makePathData(double &height, double &width);
    double CalcPos(QString text, int i, double prevRight, double baseline);
    // Save road.
    QString MakeKtdFileName();
    bool checkFileName(QString path);
    void CreateKTD(QString path);
    void ShowMessage(QString text);
    // A failure of the export: the Save slot's wait cursor is restored before the warning, so the
    // box never shows under it (the slot's own restore at its end then finds nothing to undo).
    void warnWithoutWaitCursor(const QString &text);
    void CreateSVG(QString path);

    friend class TestMainWindow;
    friend class TestGlyphLayout;
    friend class TestSaveRoad;
    friend class TestPreviewDialog;

    Ui_MainWindow *ui;
    QFontDatabase fontDb;
    QFont curFont;
    QString savePath;
    QActionGroup *langGroup = nullptr;
    // The Help menu's About action (a child of the menu bar), relabelled with the language.
    QAction *aboutAction = nullptr;
    QString langCode;
    QString localeName;
    QPen pen;
    QBrush brush;
    double pointsPerInch = 72.0;
    // The character spacing in points exactly as typed (curFont keeps it only to 1/64 pt).
    double letterSpacingPoints = 0;
    QString strSaveAs;
    QString strKtdFilter;
    QString strSaveFailed;
    QString strInvalidName;
    QString strTooLarge;
    bool isInch = false;
    // Set on the size field, which owns it.
    QIntValidator *sizeValidator = nullptr;
    toolAboutDialog aboutDlg;
    PreviewDialog previewDlg;
    // The save dialog, the warning box and the engine's conversion of the save road (tests answer
    // them without a screen, and make the conversion fail).
    SaveDialogFunction saveDialog = nativeSaveDialog;
    WarningBoxFunction warningBox = modalWarningBox;
    KtdConverterFunction convertToKtd = CreateKTDData;
};
