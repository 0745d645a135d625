#pragma once

// Where the note editor's focus is tested: a map in the all-in-one layout, its window shown
// and active, the author "Ada" in the map inspector beside it and the first root branch
// selected.
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentWindow/Dialogs/IXPreferences.h"
#include "DocumentWindow/Window/IXWindowInspectors.h"
#include "IXWindowShellTestSupport.h"
#include "Inspectors/Inspectors/IXMindMapInspector.h"
#include "Inspectors/Panels/IXInspectorManager.h"
#include "TestSupport/TestPatience.h"

#include <QLineEdit>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

class NoteFocusTest : public WindowShellTest {
protected:
    // Opens a copy of tree.ixd so; the map inspector, or null (the failure reported).
    IXMindMapInspector* openMapWithAuthor(const QString& name)
    {
        IXPreferences::setValue(IXPreferences::ApplicationLayoutModeKey, 0);
        document = open(copyFixture(QStringLiteral("tree.ixd"), name));
        if (!document) return nullptr;
        controller = controllerOf(document);
        QWidget* window = controller->window();
        window->resize(1500, 950);
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window->windowHandle(), TestPatience::Milliseconds));
        IXInspectorController::windowDidBecomeMain(window);
        branch = std::dynamic_pointer_cast<IXBranchNode>(document->documentNode()->rootBranches().first());
        document->documentNode()->setUserName(QStringLiteral("Ada"));
        controller->setSelection(IXSelection::selectionWithNode(branch));
        IXMindMapInspector* inspector = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                inspector = dynamic_cast<IXMindMapInspector*>(
                    controller->inspectors()->manager()->inspectorForName(QStringLiteral("IXMindMapInspector")));
                // The inspector comes before its fields: they are made when its view is first shown.
                return inspector && inspector->authorField() && inspector->authorField()->text() == QLatin1String("Ada");
            },
            TestPatience::Milliseconds));
        return inspector;
    }

    IXDocument* document = nullptr;
    IXWindowController* controller = nullptr;
    std::shared_ptr<IXBranchNode> branch;
};
