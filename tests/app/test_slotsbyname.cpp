// The connect-by-name warnings left out while a SlotsWithoutObject lives: exactly the warning for
// each slot it names; everything else reaches the handler installed before, also once it is gone.
#include "SlotsByName.h"

#include <QtTest>

namespace {

// Each message that reaches recordMessage, stored as "type text" and cleared before each case, so
// a case sees only its own messages.
QStringList received;

void recordMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // The numeric QtMsgType comes first so that the expected entries built below compare equally,
    // e.g. a warning gives QString::number(QtWarningMsg) followed by a space and the text.
    received << QString::number(type) + QLatin1Char(' ') + message;
}

} // namespace

class TestSlotsByName : public QObject
{
    Q_OBJECT

private slots:
    void onlyTheNamedSlotsAreLeftOut();
};

void TestSlotsByName::onlyTheNamedSlotsAreLeftOut()
{
    const QString prefix = QStringLiteral("QMetaObject::connectSlotsByName: No matching signal for ");
    struct Case {
        const char *behaviour;
        QtMsgType type;
        QString message;
        bool passedOn;
    };
    // Each case changes one detail from the named text: the slot's spelling, its arguments, the
    // message type, or the missing prefix. passedOn says whether the message must still reach the
    // handler while the guard lives.
    const Case cases[] = {
        {"the named slot's warning", QtWarningMsg, prefix + "on_btnOK_clicked()", false},
        {"the other named slot's warning", QtWarningMsg, prefix + "on_actionAbout_triggered()", false},
        {"another slot's warning", QtWarningMsg, prefix + "on_btnOk_clicked()", true},
        {"a named slot with other arguments", QtWarningMsg, prefix + "on_btnOK_clicked(bool)", true},
        {"the same text not as a warning", QtDebugMsg, prefix + "on_btnOK_clicked()", true},
        {"any other warning", QtWarningMsg, "on_btnOK_clicked()", true},
    };
    // Keeps the handler that was in place so that it can be restored after every case has run.
    const QtMessageHandler testHandler = qInstallMessageHandler(recordMessage);
    for (const Case &c : cases) {
        received.clear();
        {
            // The inner block destroys the guard before the checks, so the second qWarning below
            // runs without it.
            const SlotsWithoutObject guard({"on_btnOK_clicked()", "on_actionAbout_triggered()"});
            if (c.type == QtWarningMsg)
                qWarning("%s", qPrintable(c.message));
            else
                qDebug("%s", qPrintable(c.message));
            // This must always pass through, after the case's message, so it ends the expected
            // list.
            qWarning("unrelated");
        }
        const QString expected = QString::number(c.type) + QLatin1Char(' ') + c.message;
        QStringList passed = {QString::number(QtWarningMsg) + " unrelated"};
        // The case's message was logged before "unrelated", so it goes first.
        if (c.passedOn)
            passed.prepend(expected);
        QVERIFY2(received == passed, qPrintable(QStringLiteral("%1: %2").arg(c.behaviour, received.join('|'))));
        // Once the guard is gone, the warning is passed on again.
        received.clear();
        qWarning("%s", qPrintable(prefix + "on_btnOK_clicked()"));
        QVERIFY2(received == QStringList{QString::number(QtWarningMsg) + ' ' + prefix + "on_btnOK_clicked()"},
                 c.behaviour);
    }
    qInstallMessageHandler(testHandler);
}

QTEST_GUILESS_MAIN(TestSlotsByName)
#include "test_slotsbyname.moc"
