/*
 * Checks a view's GL context, hooks up its cleanup and only then creates GL resources, so the
 * cleanup is in place before there is anything to free.
 */
#include "views/ViewContext.h"

#include <QOpenGLContext>
#include "views/GlViewWidget.h"

#include "views/GlSetup.h"
#include "views/ViewShared.h"

std::unique_ptr<ViewFont> startViewContext(GlViewWidget& widget, const ViewShared& shared,
                                           std::function<void()> release) {
    QOpenGLContext* context = widget.context();
    if (context == nullptr || !context->isValid()) {
        shared.report("Failed to create rendering OGL context");
        return nullptr;
    }
    // Passing the widget as the receiver drops the connection when the widget dies, which keeps
    // the captured reference from outliving it.
    QObject::connect(context, &QOpenGLContext::aboutToBeDestroyed, &widget, [&widget, release] {
        widget.makeCurrent();
        release();
        widget.doneCurrent();
    });
    initGlState();
    return std::make_unique<ViewFont>();
}
