// The About dialog: its fixed layout, the white band under the logo, the images, the language of its
// two texts (with the English fallback and the version label that no catalogue changes), closing,
// and a screenshot for a person to look at.
#include "toolAboutDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

// Every slot makes its own dialog on the stack with no parent, so no case depends on another's
// state.
class TestAboutDialog : public QObject
{
    Q_OBJECT

private slots:
    void fixedLayout();
    void language();
    void okHidesAndAboutShowsAgain();
    void screenshot();
};

void TestAboutDialog::fixedLayout()
{
    toolAboutDialog d(nullptr);
    QCOMPARE(d.objectName(), QStringLiteral("AboutDialog"));
    QCOMPARE(d.size(), QSize(450, 180));
    // No layout manager: each child keeps the fixed geometry listed below, and the dialog keeps
    // its size of 450 by 180.
    QVERIFY(!d.layout());
    QVERIFY(!(d.windowFlags() & Qt::WindowContextHelpButtonHint));

    struct Case {
        const char *name;
        QRect geometry;
    };
    // In creation order: a later widget lies above an earlier one.
    const Case cases[] = {
        {"lblCopyright", QRect(100, 90, 350, 20)}, {"lblVersion", QRect(100, 68, 361, 16)},
        {"lblIcon", QRect(20, 68, 64, 64)},        {"lblLogoBack", QRect(0, 0, 450, 48)},
        {"lblLogo", QRect(20, 12, 108, 24)},       {"btbOK", QRect(182, 140, 86, 24)},
    };
    // children() yields the dialog's children in creation order; qobject_cast leaves out any child
    // that is not a widget, so only widgets are matched against the table.
    QList<QWidget *> order;
    for (QObject *child : d.children()) {
        if (QWidget *widget = qobject_cast<QWidget *>(child))
            order << widget;
    }
    QCOMPARE(order.size(), int(sizeof cases / sizeof cases[0]));
    for (int i = 0; i < order.size(); ++i) {
        // Compared by index, so creating the same widgets in another order, which changes which
        // one is drawn on top, fails even with unchanged geometries.
        QVERIFY2(order[i]->objectName() == QLatin1String(cases[i].name), cases[i].name);
        QVERIFY2(order[i]->geometry() == cases[i].geometry, cases[i].name);
    }

    QLabel *band = d.findChild<QLabel *>("lblLogoBack");
    QVERIFY(band->autoFillBackground());
    // All three colour groups are checked, so the band stays white when the window is inactive or
    // disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        QCOMPARE(band->palette().color(group, QPalette::Window), QColor(255, 255, 255));
        QCOMPARE(band->palette().color(group, QPalette::Base), QColor(255, 255, 255));
    }
    // ReturnByValue selects the overload that returns the pixmap as a value rather than a pointer.
    QCOMPARE(d.findChild<QLabel *>("lblIcon")->pixmap(Qt::ReturnByValue).size(), QSize(64, 64));
    QCOMPARE(d.findChild<QLabel *>("lblLogo")->pixmap(Qt::ReturnByValue).size(), QSize(108, 24));
    QCOMPARE(d.findChild<QLabel *>("lblIcon")->alignment(), Qt::AlignLeft | Qt::AlignTop);
    QCOMPARE(d.findChild<QLabel *>("lblCopyright")->text(), QStringLiteral("Copyright (C) Quorvel Corporation."));

    QDialogButtonBox *ok = d.findChild<QDialogButtonBox *>("btbOK");
    QCOMPARE(ok->standardButtons(), QDialogButtonBox::Ok);
    QCOMPARE(ok->orientation(), Qt::Vertical);
    QCOMPARE(ok->focusPolicy(), Qt::TabFocus);
    QVERIFY(!ok->centerButtons());
}

void TestAboutDialog::language()
{
    struct Case {
        const char *behaviour;
        const char *code;
        const char *title;
    };
    const Case cases[] = {
        {"German from trans_de", "de", "Über Morvanta Type Converter"},
        {"Japanese from trans_ja", "ja", "Morvanta Type Converter について"},
        {"a code without catalogue: trans_en", "xx", "About Morvanta Type Converter"},
        {"back to German", "de", "Über Morvanta Type Converter"},
        {"English", "en", "About Morvanta Type Converter"},
    };
    toolAboutDialog d(nullptr);
    // One dialog runs every case in order, so each switch starts from the language before it; the
    // German case after the unknown code starts from the English fallback.
    for (const Case &c : cases) {
        d.setLangCode(QString::fromLatin1(c.code));
        QVERIFY2(d.windowTitle() == QString::fromUtf8(c.title), c.behaviour);
        // No catalogue translates the version label.
        QVERIFY2(d.findChild<QLabel *>("lblVersion")->text() == QLatin1String("Morvanta Type Converter ver.1.0.0"),
                 c.behaviour);
        // The catalogue was installed only while the texts were fetched.
        QVERIFY2(QCoreApplication::translate("AboutDialog", "About Morvanta Type Converter")
                     == QLatin1String("About Morvanta Type Converter"),
                 c.behaviour);
    }
}

void TestAboutDialog::okHidesAndAboutShowsAgain()
{
    toolAboutDialog d(nullptr);
    d.setLangCode("en");
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // Modeless: show() returns at once, and the same dialog is used again below once it is hidden.
    QVERIFY(!d.isModal());
    // Kept to check that showing the dialog again after OK puts it back at the same place.
    const QPoint place = d.pos();
    QPushButton *ok = d.findChild<QDialogButtonBox *>("btbOK")->button(QDialogButtonBox::Ok);
    // OK must only hide the dialog: d lives on the stack and is shown again below, with a language
    // set while it was hidden.
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(!d.isVisible());

    d.setLangCode("de");
    d.show();
    QVERIFY(d.isVisible());
    QCOMPARE(d.pos(), place);
    QCOMPARE(d.windowTitle(), QString::fromUtf8("Über Morvanta Type Converter"));
    // The slot without a control closes as well.
    QVERIFY(QMetaObject::invokeMethod(&d, "on_btnOK_clicked"));
    QVERIFY(!d.isVisible());
}

void TestAboutDialog::screenshot()
{
    toolAboutDialog d(nullptr);
    d.setLangCode("de");
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // grab() renders the dialog's widgets to a pixmap; the image is saved under the test build
    // directory.
    const QImage image = d.grab().toImage();
    QVERIFY(image.save(QStringLiteral(TEST_BINARY_DIR "/aboutdialog_de.png")));
    // The white band spans the whole width behind the logo.
    const qreal ratio = image.devicePixelRatio();
    QCOMPARE(image.pixelColor(int(2 * ratio), int(2 * ratio)), QColor(Qt::white));
    QCOMPARE(image.pixelColor(int(447 * ratio), int(45 * ratio)), QColor(Qt::white));
    d.hide();
}

// QTEST_MAIN creates the application object and runs each private slot in declaration order.
QTEST_MAIN(TestAboutDialog)
#include "test_aboutdialog.moc"
