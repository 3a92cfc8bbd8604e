/*
 * Runs the calling thread's pending Qt events in one call.
 */
#include "platform/pump_messages.h"

#include <QCoreApplication>

namespace qdr::ui {

void PumpMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

}  // namespace qdr::ui
