/*
 * Builds one binary project stream in memory and hands it back with the ids needed to find its
 * nodes again. Small static helpers wrap a map builder to write named properties, property maps
 * and file handles; make() calls them in dependency order. Each written object yields a guid,
 * which later objects take as a reference, so leaves come before the objects that hold them and
 * the document comes last. The builder lives only inside make(), and the result keeps just the
 * finished bytes and the ids as strings.
 */
#pragma once

// The Windows project map most import tests read: two roots, a branch four levels below the
// first, non-ASCII titles, every kind of resource (text note, picture with a web link, folder
// link, button, embedded document, connections by "LinkTarget", by "LinkTargetOID", external
// and to a missing node), an embedded and a catalog picture, icons, times, a sticky note, a V2
// colour list with indirect colours, five level maps, and free and tied floating objects.

#include "TestSupport/IXWinMapBuilder.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

// A plain value: make() fills each field, and a default-constructed fixture has an empty stream
// and empty ids.
struct IXWINImportFixture {
    QByteArray stream;
    // Ids in the string form idOf() gives, not raw guids. levelFour hangs below childA, oidTarget
    // directly below childB, and linkTarget holds the same id as childA.
    QString root1, root2, childA, childB, levelFour, linkTarget, oidTarget;

    // Colours as raw ARGB values.
    static constexpr quint32 Blue = 0xFF0000FF, Green = 0xFF00FF00, Red = 0xFFFF0000;

    static QString idOf(const QByteArray& guid) { return IXWinStreamBuilder::idOf(guid); }

    // Writes the name first, then lets the callback add the value, so one helper serves every
    // value type. The returned guid is what propertyMap() takes in its list.
    static QByteArray property(IXWinMapBuilder& m, const QByteArray& name, const IXWinMapBuilder::Props& value)
    {
        return m.object("CNamedProperty", [&](IXWinStreamBuilder& s) {
            s.text("PropertyName", QString::fromLatin1(name));
            value(s);
        });
    }
    // The value is signed, so a colour with a high alpha byte needs a cast that keeps its bits:
    // 0xFF0000FF is passed as -16776961.
    static QByteArray longProperty(IXWinMapBuilder& m, const QByteArray& name, qint32 value)
    {
        return property(m, name, [&](IXWinStreamBuilder& s) { s.longValue("Value", value); });
    }
    static QByteArray textProperty(IXWinMapBuilder& m, const QByteArray& name, const QString& value)
    {
        return property(m, name, [&](IXWinStreamBuilder& s) { s.text("Value", value); });
    }
    static QByteArray propertyMap(IXWinMapBuilder& m, const QList<QByteArray>& properties)
    {
        return m.object("CPropertyMap", [&](IXWinStreamBuilder& s) { s.references("Properties", properties); });
    }
    // A file handle with a path and, when given, the file's bytes.
    static QByteArray fileHandle(IXWinMapBuilder& m, const QString& path, const QByteArray& data = {})
    {
        // With empty data the "FileStream" property is left out altogether rather than written
        // with no bytes, so a handle for an embedded file of zero length cannot be made here.
        return m.object("CFileHandle", [&](IXWinStreamBuilder& s) {
            s.text("FilePath", path);
            if (!data.isEmpty()) s.block("FileStream", data);
        });
    }

    static IXWINImportFixture make()
    {
        IXWinMapBuilder m;
        IXWINImportFixture f;
        // The ids are sparse and each one names its own pair of properties: id 2 leads to "name_2"
        // and "color_2", which is blue. The count, the id string and the pairs have to be changed
        // together. Ids 2 and 6 are used further down, by the branch line and by childB's text.
        const QByteArray colors = m.object("CColorList", [](IXWinStreamBuilder& s) {
            s.longValue("ColorCount", 3).text("ColorIDs", QStringLiteral("2*5*6*"));
            s.text("name_2", QStringLiteral("Branch Color")).longValue("color_2", qint32(Blue));
            s.text("name_5", QStringLiteral("Background Color 2")).longValue("color_5", qint32(Green));
            s.text("name_6", QStringLiteral("Text Color")).longValue("color_6", qint32(Red));
        });
        // Children first: an object's properties follow it in the stream.
        QList<QByteArray> levels;
        levels << propertyMap(m,
                              {longProperty(m, "BranchShape", 3), longProperty(m, "FillGradientHrz", 1),
                               longProperty(m, "FontColor", qint32(0xFF112233))});
        // "BranchShape" is text here but a number in the maps before and after, so the same
        // property name occurs with two value types. "pink" is likewise a word where the other
        // colours are numbers.
        levels << propertyMap(m,
                              {textProperty(m, "BranchShape", QStringLiteral("MapStyle3RootNodeMM")),
                               textProperty(m, "PageColor", QStringLiteral("pink"))});
        levels << propertyMap(m, {longProperty(m, "LineThickness", 3)});
        levels << propertyMap(m, {longProperty(m, "BranchFillColor", qint32(0xFF445566))});
        levels << propertyMap(m, {longProperty(m, "BranchShape", 7)});
        // The order of the list is the order of the levels, so inserting a map shifts every one
        // after it.
        const QByteArray styles
            = m.object("CStyleGroup", [&](IXWinStreamBuilder& s) { s.references("LevelStyles", levels); });
        const QByteArray timeType = m.object("CTimeTypeDaily");

        // Below the first root: A > C > D > levelFour, and B.
        // Four levels down: a curved line and a collapser that no level style takes.
        const QByteArray curved = m.object("CCurvedLineBranch");
        const QByteArray roundCollapser = m.object("CRoundCollapsedView");
        // Reached through childA, C and D, which puts it four levels below the first root. Adding
        // or removing a node on that path changes its depth.
        const QByteArray levelFour = m.node(QStringLiteral("Vierte Ebene"), {}, [&](IXWinStreamBuilder& s) {
            s.reference("BranchView", curved).reference("CollapsedView", roundCollapser);
        });
        const QByteArray subShape = m.object("CMMVSubNode", [](IXWinStreamBuilder& s) { s.longValue("LineWidth", 4); });
        const QByteArray d = m.node(QStringLiteral("D"), {levelFour});
        const QByteArray c = m.node(QStringLiteral("C"), {d});
        const QByteArray oidTarget = m.node(QStringLiteral("\u0411\u0435\u0442\u0430"));  // by "LinkTargetOID"
        // The accented letter here fits Latin-1, while the Cyrillic title above and the Chinese
        // characters below do not, so a conversion through Latin-1 would damage some titles and
        // spare this one.
        const QByteArray childA = m.node(QStringLiteral("\u00c9bauche"), {c},
                                         [&](IXWinStreamBuilder& s) { s.reference("BaseView", subShape); });
        // The colour goes in through the sixth argument, not the third that childA uses for its
        // view, hence the empty arguments between. Id 6 resolves through the colour list to red.
        const QByteArray childB = m.node(QStringLiteral("B \u4e2d\u6587"), {oidTarget}, {}, {}, {},
                                         [](IXWinStreamBuilder& s) { s.longValue("TextColorID", 6); });
        // Takes the guid before the node exists; the node is written under it later, when it is
        // passed as the last argument.
        const QByteArray root2 = m.reserve();

        // The first root's views.
        const QByteArray shape = m.object("MapStyle2RootNodeMM", [](IXWinStreamBuilder& s) {
            // These colours are given directly as ARGB, unlike the branch line below, which names
            // an entry of the colour list.
            s.longValue("BGColorValue", qint32(0xFF808080)).longValue("BGColorValue1", qint32(0xFF101010));
            s.boolValue("HrzGrade", 1).longValue("BorderRoundness", 12);
        });
        const QByteArray line
            = m.object("CMMVMainBranch2", [](IXWinStreamBuilder& s) { s.longValue("BranchColorID", 2); });
        const QByteArray collapser = m.object("CRoundCollapsedView");
        const QByteArray sticky
            = m.object("CTextNote", [](IXWinStreamBuilder& s) { s.text("NoteText", QStringLiteral("Sticky")); });
        // The end value, 3600, is smaller than the start, 90000. It is flagged as relative; read
        // as an absolute time it would put the end before the start.
        const QByteArray time = m.object("CTimeInfo", [](IXWinStreamBuilder& s) {
            s.doubleValue("StartTime", 90000).doubleValue("EndTime", 3600).boolValue("EndIsRelative", 1);
            s.longValue("StartFormatResolution", -1).longValue("EndFormatResolution", 1);
        });
        // The bytes start like a PNG signature but are no decodable image, so they serve for
        // comparing content, not for drawing. The hex escape stops at 0x89 because P is not a hex
        // digit.
        const QByteArray pictureFile = fileHandle(m, QStringLiteral("C:\\pics\\logo.png"), QByteArray("\x89PNG-bytes"));
        const QByteArray picture = m.object("CImageView", [&](IXWinStreamBuilder& s) {
            s.reference("FileHandle", pictureFile).text("Name", QStringLiteral("Logo")).longValue("PictureOpacity", 50);
            s.boolValue("MaintainAspectRatio", 1).boolValue("IncludeInExport", 1).rect("BoundingRect", 0, 0, 64, 32);
        });
        // Splitting at the semicolons gives four parts, of which the second and the last are
        // empty; only two name an icon.
        const QByteArray icons = m.object(
            "CIconView", [](IXWinStreamBuilder& s) { s.text("Icons", QStringLiteral("star.png;;Idea.ico;")); });
        const QByteArray rtf("{\\rtf1\\ansi Note {\\b bold} text}");
        // The plain text and the RTF differ in wording, so the result shows which of the two was
        // read. The plain one also carries a Windows line break.
        const QByteArray textNote = m.object("CInternalTextObjectRes", [&](IXWinStreamBuilder& s) {
            s.text("Text", QStringLiteral("First\r\nline")).block("TerRtfText", rtf);
        });
        // Has no "TerRtfText"; its bytes are stored under "TerText" and are not RTF, which leaves
        // "Old" as the only plain text.
        const QByteArray badNote = m.object("CInternalTextObjectRes", [&](IXWinStreamBuilder& s) {
            s.text("Text", QStringLiteral("Old")).block("TerText", QByteArray("old text form"));
        });
        const QByteArray webLink = m.object(
            "CUrlLink", [](IXWinStreamBuilder& s) { s.text("UrlPath", QStringLiteral("https://example.org/a")); });
        const QByteArray pictureLink = m.object("CImageObjectRes", [&](IXWinStreamBuilder& s) {
            s.text("Text", QStringLiteral("Picture")).reference("LinkObject", webLink).boolValue("IncludeInExport", 1);
        });
        // The path ends in a backslash and names no file.
        const QByteArray folder
            = m.object("CFileLink", [](IXWinStreamBuilder& s) { s.text("LinkPath", QStringLiteral("C:\\docs\\")); });
        const QByteArray folderLink = m.object("CTextObjectRes", [&](IXWinStreamBuilder& s) {
            s.text("Text", QStringLiteral("Folder")).reference("LinkObject", folder);
        });
        const QByteArray mail = m.object(
            "CMailLink", [](IXWinStreamBuilder& s) { s.text("AddressPath", QStringLiteral("someone@example.org")); });
        const QByteArray button = m.object("CButtonObjectRes", [&](IXWinStreamBuilder& s) {
            s.text("Text", QStringLiteral("Mail")).reference("LinkObject", mail);
        });
        const QByteArray reportFile = fileHandle(m, QStringLiteral("C:\\docs\\report.txt"), QByteArray("report"));
        const QByteArray document = m.object("CTextDocObjectRes", [&](IXWinStreamBuilder& s) {
            s.text("Text", QStringLiteral("Report")).reference("FileHandle", reportFile);
        });
        const QByteArray toA = m.object("CRelationLink", [&](IXWinStreamBuilder& s) {
            s.reference("LinkTarget", childA)
                .longValue("LineColor", 0x0000FF)
                .longValue("HoverColor", 0x00FF00)
                .longValue("LineWidth", 3);
        });
        // The target's guid is stored as a counted binary value instead of an object reference,
        // and there is no "LinkTarget" beside it.
        const QByteArray byOid = m.object("CRelationLink", [&](IXWinStreamBuilder& s) {
            s.property("LinkTargetOID", IXWinStreamBuilder::Binary, IXWinStreamBuilder::counted(oidTarget));
        });
        // This guid must stay one that no object in the stream has, or the link would gain a
        // target.
        const QByteArray missing = m.object("CRelationLink", [](IXWinStreamBuilder& s) {
            s.reference("LinkTarget", IXWinStreamBuilder::guid(0xE0))
                .longValue("LineColor", 0x0000FF)
                .longValue("LineWidth", 2);
        });
        // No bytes are passed, so this handle holds a path only, unlike the report's above.
        const QByteArray externalFile = fileHandle(m, QStringLiteral("other.ixp"));
        const QByteArray external = m.object("CRelationLinkExternal", [&](IXWinStreamBuilder& s) {
            s.text("TargetOId", QStringLiteral("0A0B")).reference("FileHandle", externalFile);
        });
        QList<QByteArray> relations;
        // std::pair turns the titles into const char*, so literals of different lengths still give
        // one pair type, as the braced list requires. The order here is the order of the relations
        // in the resource list.
        for (const auto& [title, link] : {std::pair {"to A", toA}, std::pair {"by OID", byOid},
                                          std::pair {"missing", missing}, std::pair {"external", external}})
            relations << m.object("CBranchRelationObjectRes", [&](IXWinStreamBuilder& s) {
                s.text("Text", QString::fromLatin1(title))
                    .reference("LinkObject", link)
                    .boolValue("IncludeInExport", 1);
            });
        const QByteArray tiedNote = m.object("CNoteTextView", [](IXWinStreamBuilder& s) {
            s.text("Text", QStringLiteral("Tied note")).rect("BoundingRect", 200, 0, 240, 30);
            s.longValue("LineColor", 0x0000FF)
                .longValue("FrameColor", 0x00FF00)
                .longValue("LineWidth", 2)
                .longValue("FrameWidth", 1);
        });
        // A path with the "mmc:" prefix and no bytes: the stream carries only this identifier, not
        // the picture.
        const QByteArray catalogFile = fileHandle(m, QStringLiteral("mmc:0F8E4A31-0000-5000-8000-00000000AB12"));
        const QByteArray tiedPicture = m.object("CFloatingImageView", [&](IXWinStreamBuilder& s) {
            s.reference("FileHandle", catalogFile)
                .rect("BoundingRect", 200, 0, 240, 30)
                .longValue("PictureOpacity", 100);
        });

        // Six resources followed by the four relations, so "to A" is the seventh of ten.
        QList<QByteArray> resources {textNote, badNote, pictureLink, folderLink, button, document};
        resources += relations;
        // Written after everything it refers to. childA appears twice among the children, so the
        // same node is referenced two times. The picture and the icons go in a list of their own,
        // apart from "ResourceListBin".
        const QByteArray root1 = m.node(QStringLiteral("Wurzel \u00fc \u4e2d\u6587"), {childA, childB, childA},
                                        [&](IXWinStreamBuilder& s) {
                                            s.rect("BoundingRect", 0, 100, 100, 120);
                                            s.reference("BaseView", shape).reference("BranchView", line);
                                            s.reference("CollapsedView", collapser).reference("CTextNote", sticky);
                                            s.reference("TimeInfo", time).references("ResourceListBin", resources);
                                            s.references("ExternalObjectsListBin", {tiedNote, tiedPicture});
                                            s.boolValue("IncludeInExport", 1).boolValue("Collapsed", 1);
                                        },
                                        {picture, icons});
        // The returned guid is not needed, since root2 already holds it. The branch line is the
        // very object the first root uses, so changing it affects both roots.
        m.node(
            QStringLiteral("Second"), {},
            [&](IXWinStreamBuilder& s) { s.rect("BoundingRect", 400, 0, 500, 20).reference("BranchView", line); }, {},
            root2);

        // Free objects are listed by the document and tied ones by the first root, both under
        // "ExternalObjectsListBin"; the holder alone makes the difference.
        const QByteArray freeNote = m.object("CNoteTextView", [](IXWinStreamBuilder& s) {
            s.text("Text", QStringLiteral("Free note")).rect("BoundingRect", 100, 50, 300, 150);
        });
        // Has a rectangle but no file handle, so there is no picture to load for it.
        const QByteArray freePicture
            = m.object("CFloatingImageView", [](IXWinStreamBuilder& s) { s.rect("BoundingRect", 10, 10, 50, 40); });
        m.document(
            {root1, root2},
            [&](IXWinStreamBuilder& s) {
                s.reference("ColorList", colors).reference("Style", styles);
                s.longValue("DocBGColor", 0x00FFFFFF).longValue("HorizontalGap", 30).longValue("VerticalGap", 20);
                s.boolValue("ShowRelations", 1).boolValue("WordWrapText", 1);
                s.references("ExternalObjectsListBin", {freeNote, freePicture});
            },
            [&](IXWinStreamBuilder& s) { s.size("DocumentSize", 1000, 800).reference("TimeType", timeType); });
        // Taken once the document is written; an object added to the builder after this would not
        // be in the fixture's stream.
        f.stream = m.bytes();
        f.root1 = idOf(root1);
        f.root2 = idOf(root2);
        f.childA = idOf(childA);
        f.childB = idOf(childB);
        f.levelFour = idOf(levelFour);
        f.linkTarget = idOf(childA);
        f.oidTarget = idOf(oidTarget);
        return f;
    }
};
