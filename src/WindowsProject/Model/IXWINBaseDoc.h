#pragma once

#include "PersistentObjects/IXPersistentObject.h"
#include "Platform/Drawing/PLColor.h"

#include <QList>
#include <optional>

class IXWINDocumentNode;
class IXWINTimeType;

// The document object of a Windows project file: its document node, resources, time type and
// Gantt options. References point into the graph of the object manager that owns it.
class IXWINBaseDoc : public IXPersistentObject {
public:
    QString className() const override { return QStringLiteral("IXWINBaseDoc"); }
    bool loadFromStorage(IXBasePersistentStorage& storage) override;

    IXPersistentObject* drawNode() const { return m_drawNode; }
    // Null when the stored reference names an object of another class.
    IXWINDocumentNode* documentNode() const { return m_documentNode; }
    const QList<IXPersistentObject*>& resources() const { return m_lstResources; }
    IXWINTimeType* timeType() const { return m_timeType; }
    bool showInfoView() const { return m_showInfoView; }
    const std::optional<PLColor>& ganttColorBar() const { return m_ganttColorBar; }

private:
    IXPersistentObject* m_drawNode = nullptr;
    IXWINDocumentNode* m_documentNode = nullptr;
    QList<IXPersistentObject*> m_lstResources;
    IXWINTimeType* m_timeType = nullptr;
    bool m_showInfoView = false;
    bool m_ganttShowTaskNames = false;
    bool m_ganttShowResources = false;
    bool m_ganttShowHrzLines = false;
    bool m_ganttShowVrtLines = false;
    bool m_ganttShowToday = false;
    std::optional<PLColor> m_ganttColorBar;
    std::optional<PLColor> m_ganttColorBarFill;
    std::optional<PLColor> m_ganttColorToday;
    std::optional<PLColor> m_colorCritPath;
};
