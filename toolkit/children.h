// Finding a widget's or window's own helper objects again.
#pragma once

#include <QObject>
#include <QString>

// A direct child of class T (and of that name, when one is given). Qt's
// findChild cannot tell apart classes that lack Q_OBJECT: it matches them by
// their nearest Qt base and casts whatever it finds.
template <class T>
T* own_child(const QObject* parent, const char* name = nullptr) {
    if (!parent) return nullptr;
    for (QObject* child : parent->children())
        if (auto* t = dynamic_cast<T*>(child); t && (!name || child->objectName() == QLatin1String(name))) return t;
    return nullptr;
}
