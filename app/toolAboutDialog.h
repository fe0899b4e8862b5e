// The About window: product title and version, the product icon, the maker's logo on a white band,
// the copyright line and an OK button. The main window owns one instance and shows it modeless after
// setting its language.
#pragma once

#include <QDialog>
#include <QString>

class Ui_AboutDialog;

class toolAboutDialog : public QDialog
{
    Q_OBJECT

public:
    explicit toolAboutDialog(QWidget *parent);
    ~toolAboutDialog() override;

    // Retranslates the dialog's texts into the language of code (English when it has no catalogue).
    void setLangCode(QString code);

private slots:
    void on_btnOK_clicked();
    void on_btbOK_accepted();

private:
    Ui_AboutDialog *ui;
};
