// Start-up that the program and the tests share: what must be set before
// the application is made, and its style, fonts and quitting rules after.
#include <QApplication>
#include <QStyleFactory>

#include "backend.h"

void before_application() {
    // Whole device pixels a logical one: pictures double crisply rather than
    // being smeared over a fraction.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
}

void prepare_application() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setQuitOnLastWindowClosed(false);
    register_fonts();
}
