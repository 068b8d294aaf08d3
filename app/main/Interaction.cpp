/*
 * Links an interaction to a Qt object tree through a child object: Serve puts one link under an
 * object, deleting any earlier one, and InteractionOf climbs from an object through its parents to
 * the first link. The link is deleted with its owner; the interaction is only referred to.
 */
#include "app/main/Interaction.h"

#include <QObject>
#include <QtGlobal>

#include <utility>

namespace {

// The child through which an object tree reaches its interaction.
class TInteractionLink : public QObject {
public:
    TInteractionLink(QObject& owner, TInteraction& interaction) : QObject(&owner), Interaction(interaction) {}
    TInteraction& Interaction;
};

// Looks only at direct children; nullptr when none of them is a link.
TInteractionLink* LinkOn(const QObject& object)
{
    for (QObject* child : object.children())
        if (auto* link = dynamic_cast<TInteractionLink*>(child))
            return link;
    return nullptr;
}

} // namespace

void TInteraction::SetModalRunner(TModalRunner* runner)
{
    FRunner = runner ? runner : &FRealRunner;
}

TExceptionSink TInteraction::SetExceptionSink(TExceptionSink sink)
{
    return std::exchange(FSink, std::move(sink));
}

void TInteraction::ReportUnhandled(const std::string& message, TFailureChannel channel) const
{
    // A sink that throws is caught here, and its message falls through to qWarning, so the sink's
    // failure does not escape.
    try {
        if (FSink) {
            FSink(message, channel);
            return;
        }
    } catch (...) {
        // The log itself failed: the message goes where a message without a log goes.
    }
    qWarning("%s", message.c_str());
}

void TInteraction::Serve(QObject& object)
{
    delete LinkOn(object);
    new TInteractionLink(object, *this);
}

TInteraction* InteractionOf(const QObject* object)
{
    for (; object; object = object->parent())
        if (TInteractionLink* link = LinkOn(*object))
            return &link->Interaction;
    return nullptr;
}
