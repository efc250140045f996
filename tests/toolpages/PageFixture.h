/*
 * Gives tool page tests a small map with two box brushes, a selection over it and a page context,
 * plus helpers that work a page's widgets by control number. Setup wires the context to the
 * selection and counts refresh calls, so a test can drive a page and check the result.
 */
#pragma once
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include "app/toolpages/ToolPageContext.h"
#include "edit/Selection.h"
#include "tests/edit/brushtools_fixtures.h"
#include "tools/ToolContext.h"

// A world with two boxes, the first selected, and the page context over them; refreshes counted.
struct PageFixture : ::testing::Test {
    MapDocument document = fixtures::worldWith({fixtures::box({0, 0, 0}, {64, 32, 16}),
                                                fixtures::box({200, 0, 0}, {248, 32, 24})});
    Selection selection{document};
    ToolContext tools;
    ToolPageContext context;
    int refreshed = 0;

    PageFixture() {
        tools.selection = &selection;
        document.world().brushes[0].selected = 1;
        // The flag above was set directly on the brush, so the selection's counts must be brought
        // up to date.
        selection.recount();
        context.tools = &tools;
        context.refresh = [this] { ++refreshed; };
    }
    Brush& chosen() { return document.world().brushes[0]; }
    Brush& other() { return document.world().brushes[1]; }

    template <typename T = QWidget>
    static T* control(QWidget& page, int number) {
        // Number 12 is looked up as ctl12; a miss fails the test but still returns null, so
        // callers check it.
        T* found = page.findChild<T*>(QString("ctl%1").arg(number));
        EXPECT_NE(found, nullptr) << "control " << number;
        return found;
    }
    static void type(QWidget& page, int number, const char* text) {
        if (auto* field = control<QLineEdit>(page, number)) field->setText(text);
    }
    static void press(QWidget& page, int number) {
        if (auto* button = control<QPushButton>(page, number)) button->click();
    }
};
