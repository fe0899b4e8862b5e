// Connect-by-name warnings left out for the slots that have no object by design.
#include "SlotsByName.h"

#include <QString>

namespace {

// The innermost guard alive (the GUI thread builds the forms, one at a time).
const SlotsWithoutObject *currentGuard = nullptr;

} // namespace

SlotsWithoutObject::SlotsWithoutObject(std::initializer_list<const char *> slotSignatures)
    : previousGuard(currentGuard), signatures(slotSignatures)
{
    currentGuard = this;
    previousHandler = qInstallMessageHandler(handleMessage);
}

SlotsWithoutObject::~SlotsWithoutObject()
{
    qInstallMessageHandler(previousHandler);
    currentGuard = previousGuard;
}

void SlotsWithoutObject::handleMessage(QtMsgType type, const QMessageLogContext &context,
                                       const QString &message)
{
    static const QString prefix = QStringLiteral("QMetaObject::connectSlotsByName: No matching signal for ");
    if (type == QtWarningMsg && message.startsWith(prefix)) {
        for (const char *signature : currentGuard->signatures) {
            if (message.midRef(prefix.size()) == QLatin1String(signature))
                return;
        }
    }
    currentGuard->previousHandler(type, context, message);
}
