#pragma once
// The program's application object. Qt passes every event of the main thread through
// notify(); catching there hands an exception escaping any event handler or slot to the
// interaction's sink instead of ending the program: told to the operator when his input raised
// it, in the error list otherwise. It owns the program's interaction (the modal runner
// and the sink of those exceptions), which main() hands to the main window. Its texts, dates
// and numbers are Russian.
#include "app/main/Interaction.h"
#include "app/main/RussianInterface.h"

#include <QApplication>

// The channel of a failure raised while an event was handled: the operator's own input (a click,
// a key, a shortcut, closing a window) asked for the work; anything else ran by itself.
TFailureChannel FailureChannelOf(const QEvent& event);

class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    TInteraction& Interaction() { return FInteraction; }

private:
    TRussianInterface FRussian;
    TInteraction FInteraction;
};
