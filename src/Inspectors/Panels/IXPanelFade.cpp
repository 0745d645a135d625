/*
 * Fades a panel by running a value between 0 and 1 into its opacity: a graphics effect for a child
 * widget, the window's own opacity for a top-level one. start makes the animation once and reuses
 * it through the caller's pointer; finish settles the panel and restores full opacity.
 */
#include "Inspectors/Panels/IXPanelFade.h"

#include "Platform/Core/PLExceptionBoundary.h"

#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

void IXPanelFade::start(QVariantAnimation*& animation, QWidget* panel, bool in, int milliseconds, QObject* owner,
                        std::function<void()> ended)
{
    if (!panel) return;
    // The duration, the panel and the ended callback are fixed by the first call; later calls with
    // the same animation change only the direction.
    if (!animation) {
        animation = new QVariantAnimation(owner);
        animation->setDuration(milliseconds);
        const QPointer<QWidget> faded(panel);
        PLExceptionBoundary::connect(
            animation, &QVariantAnimation::valueChanged, owner, [faded](const QVariant& value) {
                if (!faded) return;
                if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(faded->graphicsEffect()))
                    effect->setOpacity(value.toDouble());
                else
                    faded->setWindowOpacity(value.toDouble());
            });
        PLExceptionBoundary::connect(animation, &QVariantAnimation::finished, owner, std::move(ended));
    }
    // Stopping a fade midway does not emit finished, so ended is not called for it.
    animation->stop();
    if (!panel->isWindow() && !panel->graphicsEffect()) {
        auto* effect = new QGraphicsOpacityEffect(panel);
        effect->setOpacity(in ? 0.0 : 1.0);
        panel->setGraphicsEffect(effect);
    }
    animation->setStartValue(in ? 0.0 : 1.0);
    animation->setEndValue(in ? 1.0 : 0.0);
    animation->start();
}

void IXPanelFade::finish(QWidget* panel, bool hidden)
{
    if (!panel) return;
    if (hidden)
        panel->hide();
    else
        panel->raise();
    // Removing the effect deletes it, and the next start makes a new one.
    panel->setGraphicsEffect(nullptr);
    panel->setWindowOpacity(1.0);
}
