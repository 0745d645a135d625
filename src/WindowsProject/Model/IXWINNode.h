#pragma once

#include "WindowsProject/Model/IXWINContainerNode.h"

#include <QString>

class IXWINBaseView;
class IXWINBoundaryView;
class IXWINBranchView;
class IXWINCollapsedView;
class IXWINInfoView;
class IXWINTextNote;

// A branch of a Windows map: its views (shape, branch line, boundary, collapser, info), its
// sticky note and its title, the text of its first text view.
class IXWINNode : public IXWINContainerNode {
public:
    QString className() const override { return QStringLiteral("IXWINNode"); }
    bool loadFromStorage(IXBasePersistentStorage& storage) override;

    // The text of the first text view, or a null string.
    QString title() const;
    // The sticky note's text, or a null string.
    QString textNote() const;
    IXWINBranchView* branchView() const { return m_branchView; }
    // The shape view.
    IXWINBaseView* baseView() const { return m_baseView; }
    IXWINBoundaryView* boundaryView() const { return m_boundaryView; }
    IXWINCollapsedView* collapsedView() const { return m_collapsedView; }
    IXWINInfoView* infoView() const { return m_infoView; }

private:
    IXWINBranchView* m_branchView = nullptr;
    IXWINBaseView* m_baseView = nullptr;
    IXWINBoundaryView* m_boundaryView = nullptr;
    IXWINCollapsedView* m_collapsedView = nullptr;
    IXWINTextNote* m_textNote = nullptr;
    IXWINInfoView* m_infoView = nullptr;
    QString m_boundaryType;
    bool m_showInfoView = false;
};
