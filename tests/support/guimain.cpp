#include <QApplication>

#include <gtest/gtest.h>

// Widgets need an application object; the suite runs under QT_QPA_PLATFORM=offscreen.
int main(int argc, char **argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
