// The forms connect the slots named on_<objectName>_<signal> by name as they are built, and the
// toolkit warns "No matching signal" for every such slot without an object of that name. A few slots
// have that shape without such an object by design: the main window's About action has no object
// name and is connected by hand, and the About dialog's on_btnOK_clicked has no button that
// triggers it. While a SlotsWithoutObject lives, the warning for each slot it names is left out;
// every other message goes on to the handler that was installed before.
#pragma once

#include <QtGlobal>

#include <initializer_list>
#include <vector>

class SlotsWithoutObject
{
public:
    // slotSignatures as the warning names them, such as "on_btnOK_clicked()"; the texts must outlive
    // the guard (string literals do).
    explicit SlotsWithoutObject(std::initializer_list<const char *> slotSignatures);
    ~SlotsWithoutObject();

    SlotsWithoutObject(const SlotsWithoutObject &) = delete;
    SlotsWithoutObject &operator=(const SlotsWithoutObject &) = delete;

private:
    QtMessageHandler previousHandler;
    const SlotsWithoutObject *previousGuard;
    std::vector<const char *> signatures;

    static void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message);
};
