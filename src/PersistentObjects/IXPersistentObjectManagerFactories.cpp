// The factory tables of the two persistent graphs: Windows project files and page templates.
#include "PersistentObjects/IXPersistentObjectManager.h"

namespace {

// A row lists the labels under their class, while the dictionary is asked the other way round, so
// makeWindowsFactory turns each row into one entry per label. The IXWINTimeInfo row, for example,
// yields two entries, CTimeInfo and CTaskTimeInfo, that both give IXWINTimeInfo.
struct ClassLabels {
    // Plain text and not a type: the compiler cannot check it against the names passed to
    // registerClass, so both spellings have to be kept equal by hand.
    const char* className;
    // An initializer_list only refers to its array. The arrays here last as long as the static
    // table does; a row built at run time from a temporary list would be left pointing at a dead
    // array.
    std::initializer_list<const char*> labels;
};

// The Windows edition's classes by the labels its files store (several labels share a class).
const std::initializer_list<ClassLabels> kWindowsClasses = {
    {"IXWINBaseProperty", {"CBaseProperty"}},
    {"IXWINNamedProperty", {"CNamedProperty", "Property"}},
    {"IXWINPropertyMap", {"CPropertyMap", "PropertyGroup"}},
    {"IXWINStyleGroup", {"CStyleGroup", "StyleGroup"}},
    {"IXWINTimeInfo", {"CTimeInfo", "CTaskTimeInfo"}},
    {"IXWINMindMapBaseDoc", {"CMindMapBaseDoc"}},
    {"IXWINBaseDoc", {"CIxBaseDocument"}},
    {"IXWINMindMapDoc", {"CMindMapDoc"}},
    {"IXWINDocumentNode", {"CDocumentNode", "CMMDocumentNode", "CTDDocumentNode"}},
    {"IXWINTimeLineDocumentNode", {"CTimeLineDocumentNode"}},
    {"IXWINLRDocumentNode", {"CLRDocumentNode"}},
    {"IXWINBaseNode", {"CBaseNode"}},
    {"IXWINDisplayableObject", {"CDisplayableObject"}},
    {"IXWINColorList", {"CColorList"}},
    {"IXWINSelectRect", {"CSelectRect"}},
    {"IXWINLayout",
     {"CLayout", "CLayoutLeft", "CLayoutRight", "CLayoutOutline", "CLayoutSquareMM", "CLayoutTD", "CLayoutTimeLine",
      "CLayoutView"}},
    {"IXWINLayoutLeftRight", {"CLayoutLeftRight"}},
    {"IXWINLayoutMindMap", {"CLayoutMindMap", "CLayoutRound", "CLayoutEllipse"}},
    {"IXWINObjectDot", {"CObjectDot"}},
    {"IXWINBaseView", {"CBaseView"}},
    {"IXWINNodeView", {"CNodeView"}},
    {"IXWINTextView", {"CTextView"}},
    {"IXWINContainerNode", {"ContainerNode"}},
    {"IXWINNode", {"CNode"}},
    {"IXWINBranchView",
     {"CBranchView", "CMMVMainBranch2", "CStraightLineBranch", "CStraightLineBranch1", "CCurvedLineBranch",
      "CLRLineBranch", "CCrossCurvedBranchView", "CCrossBranchView", "CCrossRoundBranchView", "CTDMainBranch",
      "CTimeLineBranch"}},
    {"IXWINMMVLineBranch", {"CMMVLineBranch", "CArrowBranchView", "CArrowBranchView1"}},
    {"IXWINCollapsedView",
     {"CCollapsedView", "CLRCollapsedView", "CSquareRoundCollapsedView", "CTLCollapsedView", "CTDCollapsedView"}},
    {"IXWINRoundCollapsedView", {"CRoundCollapsedView"}},
    {"IXWINMMCollapsedView", {"CMMCollapsedView"}},
    {"IXWINBoundaryView", {"CBoundaryView", "CBoundaryLines"}},
    {"IXWINTextNote", {"CTextNote"}},
    {"IXWINItemObject", {"CItemObject"}},
    {"IXWINContainerItem", {"CContainerItem"}},
    {"IXWINIconView", {"CIconView"}},
    {"IXWINInfoView", {"CInfoView"}},
    {"IXWINSubNode",
     {"CSubNode", "CShapeSimpleNodeView", "CTimelineSubNode", "CTimeLineImageNode", "CSubNodeHandDrawn",
      "CTimelineTitleNode", "CTimelineTitleImageNode", "CTDSubNode", "CTimelineSubNode"}},
    {"IXWINMMVSubNode", {"CMMVSubNode", "CMMVSubImageNode"}},
    {"IXWINImageView", {"CImageView"}},
    {"IXFileHandle", {"CFileHandle"}},
    {"IXWINTimeType",
     {"CTimeType", "CTimeTypeDate", "CTimeTypeWeekly", "CTimeTypeDaily", "CTimeTypeHistoric", "CTimeTypePrehistoric",
      "CTimeTypeGeological", "CTimeTypeTaskManagement", "CTimeTypeProjectManagement"}},
    {"IXWINMainNode", {"CMainNode", "CMMVMainNode1", "CMMImageNode", "CTDMainNode", "CTDImageNode"}},
    {"IXWINMainNodeShapeSquare", {"CShapeSubSquare"}},
    {"IXWINInternalTextObjectRes", {"CInternalTextObjectRes"}},
    {"IXWINTextObjectRes", {"CTextObjectRes"}},
    {"IXWINObjectRes", {"CObjectRes", "CTextDocObjectRes", "CImageObjectRes", "CSoundObjectRes", "CVideoObjectRes"}},
    {"IXWINButtonObjectRes", {"CButtonObjectRes"}},
    {"IXWINUrlLink", {"CUrlLink"}},
    {"IXWINMailLink", {"CMailLink"}},
    {"IXWINFileLink", {"CFileLink"}},
    {"IXWINRelationLink", {"CRelationLink"}},
    {"IXWINRelationLinkExternal", {"CRelationLinkExternal"}},
    {"IXWINBranchRelationObjectRes", {"CBranchRelationObjectRes"}},
    {"IXWINFlashObjectRes", {"CFlashObjectRes"}},
    {"IXWINFloatingImageView", {"CFloatingImageView"}},
    {"IXWINNoteTextView", {"CNoteTextView"}},
};

// Fills the dictionary from three sources: the rows of kWindowsClasses, the root node labels put
// together from a style number and a layout, and the sub-node labels put together from a layout
// alone. A fixed label belongs in the table; one that follows a numbered pattern belongs in the
// loops.
IXFactoryDictionary makeWindowsFactory()
{
    IXFactoryDictionary dictionary;
    // The table holds plain ASCII names, so fromLatin1 reproduces them character for character. A
    // name with other characters would need a different conversion.
    for (const ClassLabels& entry : kWindowsClasses)
        for (const char* label : entry.labels)
            dictionary.insert(QString::fromLatin1(label), QString::fromLatin1(entry.className));

    // The predefined root-branch styles: style 2 has square shapes, style 4 rounded square ones.
    const QStringList layouts {QStringLiteral("MM"),       QStringLiteral("MM_Image"), QStringLiteral("LR"),
                               QStringLiteral("LR_Image"), QStringLiteral("TD"),       QStringLiteral("TD_Image")};
    // Ten styles times six layouts give 60 labels. Both ends count: the first style is 1 and the
    // last is 10, written without padding, as in MapStyle1RootNodeMM and
    // MapStyle10RootNodeTD_Image.
    for (int style = 1; style <= 10; ++style) {
        // The class depends on the style alone, so it is chosen once for all six layouts.
        // MapStyle2RootNodeLR gives IXWINMainNodeShapeSquare, MapStyle4RootNodeLR gives
        // IXWINMainNodeShapeSquareRound and MapStyle3RootNodeLR the common IXWINMainNode.
        const QString className = style == 2 ? QStringLiteral("IXWINMainNodeShapeSquare")
            : style == 4                     ? QStringLiteral("IXWINMainNodeShapeSquareRound")
                                             : QStringLiteral("IXWINMainNode");
        for (const QString& layout : layouts)
            dictionary.insert(QStringLiteral("MapStyle%1RootNode%2").arg(style).arg(layout), className);
    }
    // Relies on the order of the layouts list: its first four entries are the MM and LR ones,
    // which give SubNodeMM, SubNodeMM_Image, SubNodeLR and SubNodeLR_Image. The TD layouts get no
    // such label, so a new layout put before them would shift this selection.
    for (const QString& layout : layouts.first(4))
        dictionary.insert(QStringLiteral("SubNode") + layout, QStringLiteral("IXWINMMVSubNode"));
    return dictionary;
}

}  // namespace

IXFactoryDictionary IXPersistentObjectManager::winDocumentImportFactory()
{
    // Built on the first call and kept for the rest of the run. The language runs this
    // initialization once even if several threads arrive together.
    static const IXFactoryDictionary dictionary = makeWindowsFactory();
    // Returned by value, so a caller holds its own dictionary object and not a reference to the
    // static one.
    return dictionary;
}

IXFactoryDictionary IXPersistentObjectManager::htmlExportFactory()
{
    // Here each class has exactly one label, so the pairs are written out directly as label, then
    // class, the reverse of the order in kWindowsClasses. CFileHandle gives IXFileHandle in both
    // dictionaries.
    static const IXFactoryDictionary dictionary {
        {"CPageDefinitionGenerator", "IXPageDefinitionGenerator"},
        {"CPageDef", "IXHTMLPage"},
        {"CBarDef", "IXHTMLBar"},
        {"CFileHandle", "IXFileHandle"},
        {"CPageItemGroupDef", "IXHTMLPageItemGroup"},
        {"CButtonDef", "IXHTMLButton"},
        {"CLinkDef", "IXHTMLLink"},
        {"CContentAreaDef", "IXHTMLContentArea"},
        {"CTextDef", "IXHTMLText"},
        {"CTreeListDef", "IXHTMLTreeList"},
        {"CLevelListDef", "IXHTMLLevelList"},
    };
    return dictionary;
}
