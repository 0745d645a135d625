/*
 * Tests the layer that turns storage labels from a file into live objects: the label tables, the
 * object manager that builds and registers objects, the base object's dirty and owner state, and
 * the key type with its index. The table tests look labels up directly, while the manager tests
 * hand such a table to a manager and create objects through it. A manager holds the registered
 * objects by identifier, so most manager tests build their own and count what it contains. Class
 * registration is shared by the whole process, which is why the test that needs the Windows
 * classes registers them itself.
 */
#include "PersistentObjects/IXFileHandle.h"
#include "PersistentObjects/IXObjectKeyIndex.h"
#include "PersistentObjects/IXPersistentObject.h"
#include "PersistentObjects/IXPersistentObjectManager.h"
#include "WindowsProject/Model/IXWINClasses.h"

#include "TestSupport/ExpectAssertion.h"
#include "TestSupport/QStringPrinter.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// The anchors matter: without them a longer text that merely contains an identifier would pass.
// The class [0-9A-F] also rejects lower case, so a match means the exact braced form that new
// identifiers take.
const QRegularExpression
    kFreshId(QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));

// The Windows edition's labels by class, as the file format names them.
const std::vector<std::pair<const char*, const char*>> kWindowsLabels = {
    {"IXWINBaseProperty", "CBaseProperty"},
    {"IXWINNamedProperty", "CNamedProperty Property"},
    {"IXWINPropertyMap", "CPropertyMap PropertyGroup"},
    {"IXWINStyleGroup", "CStyleGroup StyleGroup"},
    {"IXWINTimeInfo", "CTimeInfo CTaskTimeInfo"},
    {"IXWINMindMapBaseDoc", "CMindMapBaseDoc"},
    {"IXWINBaseDoc", "CIxBaseDocument"},
    {"IXWINMindMapDoc", "CMindMapDoc"},
    {"IXWINDocumentNode", "CDocumentNode CMMDocumentNode CTDDocumentNode"},
    {"IXWINTimeLineDocumentNode", "CTimeLineDocumentNode"},
    {"IXWINLRDocumentNode", "CLRDocumentNode"},
    {"IXWINBaseNode", "CBaseNode"},
    {"IXWINDisplayableObject", "CDisplayableObject"},
    {"IXWINColorList", "CColorList"},
    {"IXWINSelectRect", "CSelectRect"},
    {"IXWINLayout",
     "CLayout CLayoutLeft CLayoutRight CLayoutOutline CLayoutSquareMM CLayoutTD CLayoutTimeLine CLayoutView"},
    {"IXWINLayoutLeftRight", "CLayoutLeftRight"},
    {"IXWINLayoutMindMap", "CLayoutMindMap CLayoutRound CLayoutEllipse"},
    {"IXWINObjectDot", "CObjectDot"},
    {"IXWINBaseView", "CBaseView"},
    {"IXWINNodeView", "CNodeView"},
    {"IXWINTextView", "CTextView"},
    {"IXWINContainerNode", "ContainerNode"},
    {"IXWINNode", "CNode"},
    {"IXWINBranchView",
     "CBranchView CMMVMainBranch2 CStraightLineBranch CStraightLineBranch1 CCurvedLineBranch "
     "CLRLineBranch CCrossCurvedBranchView CCrossBranchView CCrossRoundBranchView CTDMainBranch "
     "CTimeLineBranch"},
    {"IXWINMMVLineBranch", "CMMVLineBranch CArrowBranchView CArrowBranchView1"},
    {"IXWINCollapsedView",
     "CCollapsedView CLRCollapsedView CSquareRoundCollapsedView CTLCollapsedView CTDCollapsedView"},
    {"IXWINRoundCollapsedView", "CRoundCollapsedView"},
    {"IXWINMMCollapsedView", "CMMCollapsedView"},
    {"IXWINBoundaryView", "CBoundaryView CBoundaryLines"},
    {"IXWINTextNote", "CTextNote"},
    {"IXWINItemObject", "CItemObject"},
    {"IXWINContainerItem", "CContainerItem"},
    {"IXWINIconView", "CIconView"},
    {"IXWINInfoView", "CInfoView"},
    {"IXWINSubNode",
     "CSubNode CShapeSimpleNodeView CTimelineSubNode CTimeLineImageNode CSubNodeHandDrawn "
     "CTimelineTitleNode CTimelineTitleImageNode CTDSubNode"},
    {"IXWINMMVSubNode", "CMMVSubNode CMMVSubImageNode SubNodeMM SubNodeMM_Image SubNodeLR SubNodeLR_Image"},
    {"IXWINImageView", "CImageView"},
    {"IXFileHandle", "CFileHandle"},
    {"IXWINTimeType",
     "CTimeType CTimeTypeDate CTimeTypeWeekly CTimeTypeDaily CTimeTypeHistoric CTimeTypePrehistoric "
     "CTimeTypeGeological CTimeTypeTaskManagement CTimeTypeProjectManagement"},
    {"IXWINMainNode", "CMainNode CMMVMainNode1 CMMImageNode CTDMainNode CTDImageNode"},
    {"IXWINMainNodeShapeSquare", "CShapeSubSquare"},
    {"IXWINInternalTextObjectRes", "CInternalTextObjectRes"},
    {"IXWINTextObjectRes", "CTextObjectRes"},
    {"IXWINObjectRes", "CObjectRes CTextDocObjectRes CImageObjectRes CSoundObjectRes CVideoObjectRes"},
    {"IXWINButtonObjectRes", "CButtonObjectRes"},
    {"IXWINUrlLink", "CUrlLink"},
    {"IXWINMailLink", "CMailLink"},
    {"IXWINFileLink", "CFileLink"},
    {"IXWINRelationLink", "CRelationLink"},
    {"IXWINRelationLinkExternal", "CRelationLinkExternal"},
    {"IXWINBranchRelationObjectRes", "CBranchRelationObjectRes"},
    {"IXWINFlashObjectRes", "CFlashObjectRes"},
    {"IXWINFloatingImageView", "CFloatingImageView"},
    {"IXWINNoteTextView", "CNoteTextView"},
};

}  // namespace

// Works in both directions: every label listed here must map to its class, and the final counts
// must show that the table holds no label the test leaves out.
TEST(IXFactoryTablesTest, WindowsTableMapsEveryLabelAndBuildsTheStyleLabels)
{
    const IXFactoryDictionary factory = IXPersistentObjectManager::winDocumentImportFactory();
    QSet<QString> listed;
    for (const auto& [className, labels] : kWindowsLabels) {
        // Labels are separated by exactly one space. The split keeps empty parts, so a doubled
        // space in the list above would look up an empty label and also add it to the set.
        for (const QString& label : QString::fromLatin1(labels).split(QLatin1Char(' '))) {
            EXPECT_EQ(factory.classNameForLabel(label), QString::fromLatin1(className)) << label.toStdString();
            // A set counts a label once however often it is listed, so a label repeated by mistake
            // leaves the total below short instead of hiding a missing one.
            listed.insert(label);
        }
    }
    // Root-branch styles: style 2 square, 4 rounded square, the rest plain, in six layouts.
    for (int style = 1; style <= 10; ++style) {
        // Style 2 gives the square class for all six layouts, so MapStyle2RootNodeTD and
        // MapStyle2RootNodeMM_Image share one class; the layout part of the label does not affect
        // the result.
        const char* expected = style == 2 ? "IXWINMainNodeShapeSquare"
            : style == 4                  ? "IXWINMainNodeShapeSquareRound"
                                          : "IXWINMainNode";
        for (const char* layout : {"MM", "MM_Image", "LR", "LR_Image", "TD", "TD_Image"}) {
            // The first arg() fills %1 and the second %2, so style 10 with LR_Image gives
            // MapStyle10RootNodeLR_Image.
            const QString label = QStringLiteral("MapStyle%1RootNode%2").arg(style).arg(QLatin1String(layout));
            EXPECT_EQ(factory.classNameForLabel(label), QLatin1String(expected)) << label.toStdString();
            listed.insert(label);
        }
    }
    // The list at the top holds 115 labels and the loop adds 10 styles times 6 layouts, 60 more,
    // which makes 175 distinct labels.
    EXPECT_EQ(listed.size(), 175);
    // With every listed label already found, an equal size proves that the table has no further
    // entries. A label added to the table must therefore be added to this test too.
    EXPECT_EQ(factory.size(), 175);
}

// The export table is one to one, so it is checked in both directions. The second half sets a
// manager without a table against one that has the Windows table.
TEST(IXFactoryTablesTest, HtmlTableAndLabelsOfClasses)
{
    const IXFactoryDictionary html = IXPersistentObjectManager::htmlExportFactory();
    // Here the label comes first and the class second, the reverse of the order in kWindowsLabels.
    const std::pair<const char*, const char*> pairs[] = {{"CPageDefinitionGenerator", "IXPageDefinitionGenerator"},
                                                         {"CPageDef", "IXHTMLPage"},
                                                         {"CBarDef", "IXHTMLBar"},
                                                         {"CFileHandle", "IXFileHandle"},
                                                         {"CPageItemGroupDef", "IXHTMLPageItemGroup"},
                                                         {"CButtonDef", "IXHTMLButton"},
                                                         {"CLinkDef", "IXHTMLLink"},
                                                         {"CContentAreaDef", "IXHTMLContentArea"},
                                                         {"CTextDef", "IXHTMLText"},
                                                         {"CTreeListDef", "IXHTMLTreeList"},
                                                         {"CLevelListDef", "IXHTMLLevelList"}};
    for (const auto& [label, className] : pairs) {
        EXPECT_EQ(html.classNameForLabel(QLatin1String(label)), QLatin1String(className));
        EXPECT_EQ(html.labelForClassName(QLatin1String(className)), QLatin1String(label));
    }
    EXPECT_EQ(html.size(), 11);

    // A manager made without a table passes names through unchanged in both directions, so the
    // label and the class name are the same text.
    IXPersistentObjectManager plain;
    EXPECT_EQ(plain.classNameForStorageLabel(QStringLiteral("CNode")), QStringLiteral("CNode"));
    EXPECT_EQ(plain.storageLabelForClassName(QStringLiteral("IXWINNode")), QStringLiteral("IXWINNode"));
    IXPersistentObjectManager windows(IXPersistentObjectManager::winDocumentImportFactory());
    EXPECT_EQ(windows.storageLabelForClassName(QStringLiteral("IXWINNode")), QStringLiteral("CNode"));
    // The two directions treat an unknown name differently: a class without a label gives a null
    // string, while a label without a class falls back to IXPersistentObject.
    EXPECT_TRUE(windows.storageLabelForClassName(QStringLiteral("IXNothing")).isNull());
    EXPECT_EQ(windows.classNameForStorageLabel(QStringLiteral("CUnheardOf")), QStringLiteral("IXPersistentObject"));
}

TEST(IXPersistentObjectManagerTest, LabelsMakeObjectsThatKeepTheirLabel)
{
    // Whether or not another test registered the Windows classes first, this one makes them
    // known: the page templates' classes are never built here (they belong to a later library).
    IXWINClasses::registerAll();
    // One label looked up in one table, with the class name that the created object must report.
    struct Case {
        IXFactoryDictionary factory;
        const char* label;
        const char* className;
    };
    const IXFactoryDictionary windows = IXPersistentObjectManager::winDocumentImportFactory();
    const IXFactoryDictionary pages = IXPersistentObjectManager::htmlExportFactory();
    const Case cases[] = {
        // A label the table lacks, and one whose class is not built, make plain objects.
        {windows, "CUnheardOf", "IXPersistentObject"},
        {pages, "CPageDef", "IXPersistentObject"},
        // A built class, under any of its labels.
        {windows, "CTDDocumentNode", "IXWINDocumentNode"},
        {windows, "CMMDocumentNode", "IXWINDocumentNode"},
        {windows, "MapStyle4RootNodeLR_Image", "IXWINMainNodeShapeSquareRound"},
        {windows, "CFileHandle", "IXFileHandle"},
        {pages, "CFileHandle", "IXFileHandle"},
    };
    for (const Case& test : cases) {
        // A new manager for each case keeps the counts below to the single object just created.
        IXPersistentObjectManager pom(test.factory);
        const auto object = pom.createObjectWithStorageLabel(QLatin1String(test.label), QString());
        EXPECT_EQ(object->className(), QLatin1String(test.className)) << test.label;
        // The label survives even when the class falls back: CUnheardOf makes a plain
        // IXPersistentObject that still reports CUnheardOf as its original label.
        EXPECT_EQ(object->originalStorageLabel(), QLatin1String(test.label));
        // The lookup by type also finds derived classes, so a file handle is counted here as well
        // as in the next check, whereas a plain object is counted here alone.
        EXPECT_EQ(pom.getObjectsByType<IXPersistentObject>().size(), 1) << test.label;
        // One side is made a std::string so that the texts are compared; two const char pointers
        // would compare their addresses.
        EXPECT_EQ(pom.getObjectsByType<IXFileHandle>().size(), test.className == std::string("IXFileHandle") ? 1 : 0)
            << test.label;
    }

    // Without a table there is no fallback class: CNode is taken as the class name itself, no
    // class of that name is found, and creation stops at the assertion instead of making a plain
    // object.
    IXPersistentObjectManager bare;
    expectAssertion("class != nil", [&] { bare.createObjectWithStorageLabel(QStringLiteral("CNode"), QString()); });
}

// Follows identifiers through creation, a clash and removal. The counts build on each other, so
// the order of the steps matters.
TEST(IXPersistentObjectManagerTest, IdentifiersAndRegistration)
{
    IXPersistentObjectManager pom(IXPersistentObjectManager::htmlExportFactory());
    EXPECT_EQ(pom.size(), 0);
    // A null identifier and the NoObjectId text both ask for a new one. The loop leaves two
    // objects registered, which the count further down includes.
    for (const QString& given : {QString(), IXPersistentObject::NoObjectId}) {
        const auto object = pom.createObjectWithType(QStringLiteral("IXPersistentObject"), given);
        EXPECT_TRUE(kFreshId.match(object->objectId()).hasMatch()) << object->objectId().toStdString();
        EXPECT_EQ(pom.getObjectById(object->objectId()), object);
    }
    const auto first = pom.createObjectWithType(QStringLiteral("IXPersistentObject"), QStringLiteral("A"));
    const auto second = pom.createObjectWithType(QStringLiteral("IXFileHandle"), QStringLiteral("A"));
    // The second keeps the identifier but is not registered.
    EXPECT_EQ(second->objectId(), QStringLiteral("A"));
    // On a clash the object registered first keeps its place, and the later one exists outside the
    // manager.
    EXPECT_EQ(pom.getObjectById(QStringLiteral("A")), first);
    // Two objects from the loop plus the first A; the second A adds nothing.
    EXPECT_EQ(pom.size(), 3);
    EXPECT_FALSE(pom.addObject(second));
    // Removal goes by identifier, not by object: passing the unregistered second takes out the
    // entry A, which held the first. That is why removing the first afterwards reports false.
    EXPECT_TRUE(pom.removeObject(*second));
    EXPECT_FALSE(pom.removeObject(*first));
    EXPECT_EQ(pom.getObjectById(QStringLiteral("A")), nullptr);
}

// The dirty flag is cleared before each step that should set it, so that each check shows the
// effect of one call.
TEST(IXPersistentObjectTest, DirtyOwnerAndCopy)
{
    IXPersistentObjectManager pom(IXPersistentObjectManager::htmlExportFactory());
    const auto owner = pom.createObjectWithType(QStringLiteral("IXPersistentObject"), QString());
    // The static cast relies on the CFileHandle label producing an IXFileHandle.
    auto handle = std::static_pointer_cast<IXFileHandle>(
        pom.createObjectWithStorageLabel(QStringLiteral("CFileHandle"), QString()));
    EXPECT_FALSE(handle->isDirty());
    handle->setOwner(nullptr);
    EXPECT_FALSE(handle->isDirty()) << "an unchanged owner marks nothing";
    handle->setOwner(owner);
    EXPECT_TRUE(handle->isDirty());
    EXPECT_EQ(handle->owner(), owner);
    handle->setDirty(false);
    EXPECT_FALSE(handle->isDirty());
    handle->setFilePath(QStringLiteral("/pictures/a.png"));
    EXPECT_TRUE(handle->isDirty());

    // The original is clean when it is copied, so the dirty flag found on the copy comes from the
    // copying and not from the source's state.
    handle->setDirty(false);
    // The copy takes over the file path but gets its own identifier, has no owner, starts dirty
    // and is registered in the same manager as the original.
    const auto copy = std::dynamic_pointer_cast<IXFileHandle>(handle->copy());
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->objectId(), handle->objectId());
    EXPECT_EQ(pom.getObjectById(copy->objectId()), copy);
    EXPECT_EQ(copy->owner(), nullptr);
    EXPECT_TRUE(copy->isDirty());
    EXPECT_EQ(copy->filePath(), QStringLiteral("/pictures/a.png"));
}

// A key remembers which of its two written forms it came from, so that writing it out gives back
// the text that was read.
TEST(IXObjectKeyTest, KeysAreTheTwoFormsExactly)
{
    // The same sixteen bytes, 00 to 0F, in both forms: equal bytes(), yet unequal keys.
    const QString digits = QStringLiteral("000102030405060708090A0B0C0D0E0F");
    const QString braced = QStringLiteral("{00010203-0405-0607-0809-0A0B0C0D0E0F}");
    const auto fromDigits = IXObjectKey::fromString(digits);
    const auto fromBraced = IXObjectKey::fromString(braced);
    ASSERT_TRUE(fromDigits && fromBraced);
    EXPECT_EQ(fromDigits->toString(), digits);
    EXPECT_EQ(fromBraced->toString(), braced);
    EXPECT_EQ(fromDigits->bytes(), fromBraced->bytes());
    EXPECT_FALSE(*fromDigits == *fromBraced) << "two texts are two identifiers";
    EXPECT_EQ(IXObjectKey::fromString(IXPersistentObject::NoObjectId)->toString(), IXPersistentObject::NoObjectId);
    // Anything else is text: lower case, no braces around dashes, a brace too many, a stray dash.
    for (const char* text : {"000102030405060708090a0b0c0d0e0f", "00010203-0405-0607-0809-0A0B0C0D0E0F",
                             "{00010203-0405-0607-0809-0A0B0C0D0E0F}}", "{00010203-0405-0607-08090-A0B0C0D0E0F}",
                             "0001020304050607-8090A0B0C0D0E0F", "A", ""})
        EXPECT_EQ(IXObjectKey::fromString(QString::fromLatin1(text)), std::nullopt) << text;
    // A fresh key takes the braced form, so reading its own text back gives an equal key.
    const IXObjectKey fresh = IXObjectKey::fresh();
    EXPECT_TRUE(kFreshId.match(fresh.toString()).hasMatch());
    EXPECT_EQ(IXObjectKey::fromString(fresh.toString()), fresh);
}

TEST(IXObjectKeyTest, IndexFindsWhatRemainsAfterRemovals)
{
    // Many keys in few slots: long runs of probes, removals from their middle and wrapping.
    IXObjectKeyIndex index;
    std::vector<IXObjectKey> keys;
    for (int i = 0; i < 2000; ++i) {
        // Key 7, for instance, is sixteen bytes of value 7. The first 256 keys are such regular
        // patterns and the other 1744 are fresh ones, so all 2000 differ and each insertion must
        // report true.
        IXWinGuid guid = IXWinGuid::fromBytes(QByteArray(16, char(i % 256)));
        keys.push_back(i < 256 ? IXObjectKey::fromGuid(guid) : IXObjectKey::fresh());
        bool inserted = false;
        index.findOrInsert(keys.back(), quint32(i), inserted);
        EXPECT_TRUE(inserted);
    }
    // Set to true beforehand, so that the false expected below must have been written by the call.
    bool inserted = true;
    // Key 7 is already present, so the stored 7 comes back and the offered 99 is dropped.
    EXPECT_EQ(index.findOrInsert(keys[7], 99, inserted), 7u);
    EXPECT_FALSE(inserted);
    // Indices 0, 3, 6 up to 1998 are removed, which makes 667 keys.
    for (size_t i = 0; i < keys.size(); i += 3) EXPECT_TRUE(index.remove(keys[i]));
    EXPECT_FALSE(index.remove(keys[0]));
    // Looks up all keys after the removals, so an entry that became unreachable because a
    // neighbour in its run of probes was removed shows up here by its index.
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(index.find(keys[i]), i % 3 == 0 ? std::nullopt : std::optional<quint32>(quint32(i))) << i;
    // Leaves 1333 entries, which shows that the failed second removal of key 0 did not lower the
    // count again.
    EXPECT_EQ(index.size(), 2000 - 667);
}
