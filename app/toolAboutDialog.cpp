// The About dialog.
#include "toolAboutDialog.h"

#include "Catalogues.h"
#include "SlotsByName.h"
#include "ui_AboutDialog.h"

#include <QApplication>
#include <QIcon>
#include <QTranslator>

toolAboutDialog::toolAboutDialog(QWidget *parent) : QDialog(parent), ui(new Ui_AboutDialog)
{
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    {
        // The form has no button named btnOK: nothing triggers on_btnOK_clicked.
        const SlotsWithoutObject neverTriggered({"on_btnOK_clicked()"});
        ui->setupUi(this);
    }
    // Through icons, so that a double-resolution screen gets the @2x variants.
    ui->lblLogo->setPixmap(QIcon(QStringLiteral(":/img/logo_quorvel.png")).pixmap(108, 24));
    ui->lblIcon->setPixmap(QIcon(QStringLiteral(":/img/About_icon_mac.png")).pixmap(64, 64));
}

toolAboutDialog::~toolAboutDialog()
{
    delete ui;
}

void toolAboutDialog::setLangCode(QString code)
{
    // The catalogue is installed only while the dialog's own texts are fetched.
    QTranslator translator;
    loadUiCatalogueByCode(translator, code);
    QCoreApplication::installTranslator(&translator);
    ui->retranslateUi(this);
    QCoreApplication::removeTranslator(&translator);
}

void toolAboutDialog::on_btnOK_clicked()
{
    close();
}

void toolAboutDialog::on_btbOK_accepted()
{
    close();
}
