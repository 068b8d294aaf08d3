#pragma once
// Answers the modal dialog of a class once it shows, as a user would.
#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

#include <QApplication>
#include <QTimer>

template <class TDialog>
void WhenShown(std::function<void(TDialog&)> answer)
{
    QTimer::singleShot(0, [answer] {
        auto* dialog = dynamic_cast<TDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "no " << typeid(TDialog).name() << " shows";
        answer(*dialog);
    });
}
