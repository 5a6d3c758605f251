// Finding a window's own helper objects among its children.
#include <gtest/gtest.h>

#include <QObject>

#include "children.h"

namespace {

// Neither has Q_OBJECT, as the toolkit's helpers have not: to Qt's own
// lookup both are plain QObjects.
struct Mark : QObject {
    using QObject::QObject;
};
struct Other : QObject {
    using QObject::QObject;
};

TEST(OwnChildTest, FindsOnlyAChildOfTheAskedClass) {
    QObject parent;
    auto* other = new Other(&parent);
    other->setObjectName(QStringLiteral("strip"));
    new QObject(&parent);
    EXPECT_EQ(own_child<Mark>(&parent), nullptr) << "another class of child is never taken for it";
    EXPECT_EQ(own_child<Mark>(&parent, "strip"), nullptr) << "not even under the name looked for";

    auto* mark = new Mark(&parent);
    auto* named = new Mark(&parent);
    named->setObjectName(QStringLiteral("strip"));
    EXPECT_EQ(own_child<Mark>(&parent), mark);
    EXPECT_EQ(own_child<Mark>(&parent, "strip"), named);
    EXPECT_EQ(own_child<Other>(&parent, "strip"), other);
}

TEST(OwnChildTest, LooksOnlyAtDirectChildren) {
    QObject parent;
    auto* middle = new QObject(&parent);
    new Mark(middle);
    EXPECT_EQ(own_child<Mark>(&parent), nullptr);
    EXPECT_EQ(own_child<Mark>(nullptr), nullptr);
}

}  // namespace
