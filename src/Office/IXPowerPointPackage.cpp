/*
 * Adds slide layouts and slides to an open PowerPoint package and finds parts by following its
 * relationships. Adding a slide creates its part, an entry in the presentation's slide list, a
 * notes slide and the relationships that tie them together; adding a layout does the same within a
 * slide master. List entries are edited in the parsed XML of the presentation and masters, so
 * finish() has to run after the last addition and before the package is saved. The slide list, the
 * highest slide id, the notes master and the layout areas are kept between calls.
 */
#include "Office/IXPowerPointPackage.h"

#include "Office/IXOfficeResources.h"
#include "Office/IXPowerPointShapes.h"
#include "Office/UTOfficeConstants.h"
#include "Office/UTOfficePackage.h"
#include "Office/UTOfficePackagePart.h"
#include "Platform/XML/PLXMLDocument.h"
#include "Platform/XML/PLXMLNode.h"

#include <QFile>

namespace C = UTOfficeConstants;

namespace {
const QString ErrorDomain = QStringLiteral("IXPowerPointPackage");
// PresentationML reserves layout ids from 2^31 (2147483648) upwards. This is the floor for the
// search, so the first id given in an empty list is 2147483649.
constexpr qint64 FirstLayoutId = qint64(1) << 31;

PLError packageError(const QString& reason)
{
    return PLError(ErrorDomain, 1, {{PLError::FailureReasonKey, reason}});
}

QByteArray notesResource(const QString& name, PLError* error)
{
    QFile file(IXOfficeResources::folder() + QStringLiteral("/PPTX_Transform/") + name);
    QByteArray data;
    if (file.open(QIODevice::ReadOnly)) data = file.read(1 << 20);
    // Gives back spare capacity left by the read, since the notes slide text is kept in a member
    // for later slides.
    data.squeeze();
    // A missing file and an empty one are reported alike, and callers test only for empty data.
    if (data.isEmpty()) PLSetError(error, packageError(QStringLiteral("failed to load PPTX_Transform/%1").arg(name)));
    return data;
}

// Inserts the element after the last of the named siblings that stand before it in the
// schema's order (first when there is none).
void insertInOrder(PLXMLElement root, PLXMLElement element, std::initializer_list<QByteArrayView> before)
{
    // Callers have already appended the element to root, so the scan skips it. The scan runs over
    // all children and keeps the last match: with both a slide master list and a notes master list
    // present, the slide list goes after whichever stands later.
    PLXMLElement after;
    for (PLXMLElement child = root.firstChildElement(); child; child = child.nextSiblingElement()) {
        if (child == element) continue;
        for (QByteArrayView name : before)
            if (child.hasName(name)) after = child;
    }
    if (after)
        PLXMLNode(after).insertAfter(element);
    else
        PLXMLNode(root).insertChild(0, element);
}

qint64 largestId(const PLXMLElement& list, QByteArrayView childName, qint64 start)
{
    // Entries without a numeric id are skipped, which matters because addLayout calls this when
    // its new entry has no id yet. With start 255, ids 256 and 300 give 300, while an empty list
    // gives 255.
    qint64 largest = start;
    for (PLXMLElement child = list.firstChildElement(childName); child; child = child.nextSiblingElement(childName)) {
        bool ok = false;
        const qint64 id = child.attribute("id").toLongLong(&ok);
        if (ok) largest = std::max(largest, id);
    }
    return largest;
}

UTOfficePackagePart* lastOfType(const UTOfficePackage& package, const QString& type)
{
    const QList<UTOfficePackagePart*> parts = package.partsForContentType(type);
    return parts.isEmpty() ? nullptr : parts.last();
}
}  // namespace

IXPowerPointPackage::IXPowerPointPackage(UTOfficePackage& package)
    : m_package(package)
{
}

UTOfficePackagePart* IXPowerPointPackage::presentationPart() const
{
    return m_package.mainPart(C::PresentationMainContentTypes);
}

UTOfficePackagePart* IXPowerPointPackage::slideMaster() const
{
    return lastOfType(m_package, C::ContentType_Presentationml_SlideMaster);
}

QString IXPowerPointPackage::fileName(const UTOfficePackagePart& part)
{
    // "/ppt/slides/slide3.xml" gives "slide3.xml". Without a slash, lastIndexOf returns -1 and the
    // whole path is kept.
    return part.partPath().mid(part.partPath().lastIndexOf(QLatin1Char('/')) + 1);
}

UTOfficePackagePart* IXPowerPointPackage::addLayout(const QByteArray& layoutXML, UTOfficePackagePart& master,
                                                    PLError* error)
{
    // Checked before any part is created, so an unreadable master leaves the package as it was.
    PLXMLDocument* masterXML = master.XMLPartDocument();
    if (!masterXML || !masterXML->rootElement().hasName("p:sldMaster")) {
        PLSetError(error, packageError(QStringLiteral("The slide master %1 cannot be read.").arg(master.partPath())));
        return nullptr;
    }
    const int number = m_package.nextPartNumber(C::ContentType_Presentationml_SlideLayout, QStringLiteral("slideLayout"),
                                                QStringLiteral("xml"));
    const QString name = QStringLiteral("slideLayout%1.xml").arg(number);
    UTOfficePackagePart* layout
        = m_package.createPart(QStringLiteral("/ppt/slideLayouts/") + name, C::ContentType_Presentationml_SlideLayout,
                               layoutXML);
    // Layout and master must refer to each other. Targets are relative to the folder of the part
    // that holds the relationship, hence the "../".
    const UTOfficePackageRelationship toLayout = master.createRelationshipForTarget(
        QStringLiteral("../slideLayouts/") + name, UTOfficePackageRelationship::Internal, C::RelationshipType_PPT_SlideLayout);
    layout->createRelationshipForTarget(QStringLiteral("../slideMasters/") + fileName(master),
                                        UTOfficePackageRelationship::Internal, C::RelationshipType_PPT_SlideMaster);
    PLXMLElement root = masterXML->rootElement();
    PLXMLElement list = root.firstChildElement("p:sldLayoutIdLst");
    if (!list) {
        list = root.addChildElement("p:sldLayoutIdLst");
        // The schema fixes the order of a master's children, and addChildElement has put the list
        // at the end, so it is moved behind the colour map.
        insertInOrder(root, list, {"p:cSld", "p:clrMap"});
    }
    PLXMLElement entry = list.addChildElement("p:sldLayoutId");
    // Ids 2147483649 and 2147483650 in the list lead to 2147483651 here.
    entry.setAttribute("id", QString::number(largestId(list, "p:sldLayoutId", FirstLayoutId) + 1));
    entry.setAttribute("r:id", toLayout.relationshipID());
    // The new entry exists only in the parsed XML until finish() stores it. The check keeps a
    // master that receives several layouts from being stored several times.
    if (!m_changedMasters.contains(&master)) m_changedMasters.append(&master);
    return layout;
}

PLXMLElement IXPowerPointPackage::slideIdList(PLError* error)
{
    // Later calls return the same element and do not count the ids again.
    if (m_slideIdList) return m_slideIdList;
    // addSlide and finish() use this member, so it is set only once the slide list is asked for.
    m_presentation = presentationPart();
    PLXMLDocument* xml = m_presentation ? m_presentation->XMLPartDocument() : nullptr;
    PLXMLElement root = xml ? xml->rootElement() : PLXMLElement();
    if (!root || !root.hasName("p:presentation")) {
        PLSetError(error, packageError(QStringLiteral("The package holds no presentation.")));
        return PLXMLElement();
    }
    m_slideIdList = root.firstChildElement("p:sldIdLst");
    if (!m_slideIdList) {
        m_slideIdList = root.addChildElement("p:sldIdLst");
        insertInOrder(root, m_slideIdList, {"p:sldMasterIdLst", "p:notesMasterIdLst", "p:handoutMasterIdLst"});
    }
    // Slide ids start at 256 in PresentationML, so with a floor of 255 the first slide of an empty
    // list gets 256.
    m_largestSlideId = largestId(m_slideIdList, "p:sldId", 255);
    return m_slideIdList;
}

bool IXPowerPointPackage::ensureNotesMaster(UTOfficePackagePart& presentation, PLError* error)
{
    if (m_notesMaster) return true;
    m_notesMaster = lastOfType(m_package, C::ContentType_Presentationml_NotesMaster);
    // A notes master that the template brings along is kept; the shipped one is added only when
    // there is none.
    if (!m_notesMaster) {
        const QByteArray data = notesResource(QStringLiteral("notesMaster1.xml"), error);
        if (data.isEmpty()) return false;
        m_notesMaster = m_package.createPart(QStringLiteral("/ppt/notesMasters/notesMaster1.xml"),
                                             C::ContentType_Presentationml_NotesMaster, data);
        m_notesMaster->createRelationshipForTarget(QStringLiteral("../theme/theme1.xml"),
                                                   UTOfficePackageRelationship::Internal, C::RelationshipType_PPT_Theme);
        const UTOfficePackageRelationship relationship = presentation.createRelationshipForTarget(
            QStringLiteral("notesMasters/notesMaster1.xml"), UTOfficePackageRelationship::Internal,
            C::RelationshipType_PPT_NotesMaster);
        // The document is used without a null check because addSlide calls slideIdList first,
        // which has already read this XML and its root.
        PLXMLElement root = presentation.XMLPartDocument()->rootElement();
        PLXMLElement list = root.firstChildElement("p:notesMasterIdLst");
        // Any list found here is dropped, so the new one holds a single entry, for the master just
        // created.
        if (list) list.remove();
        list = root.addChildElement("p:notesMasterIdLst");
        insertInOrder(root, list, {"p:sldMasterIdLst"});
        list.addChildElement("p:notesMasterId").setAttribute("r:id", relationship.relationshipID());
    }
    m_notesSlideXML = notesResource(QStringLiteral("notesSlide1.xml"), error);
    return !m_notesSlideXML.isEmpty();
}

UTOfficePackagePart* IXPowerPointPackage::addSlide(const QByteArray& slideXML, UTOfficePackagePart& layout,
                                                   PLError* error)
{
    PLXMLElement list = slideIdList(error);
    // The order matters: slideIdList sets m_presentation, which is dereferenced here. Both checks
    // come before the slide part is created, so a failure adds no slide.
    if (!list || !ensureNotesMaster(*m_presentation, error)) return nullptr;
    const int number
        = m_package.nextPartNumber(C::ContentType_Presentationml_Slide, QStringLiteral("slide"), QStringLiteral("xml"));
    const QString name = QStringLiteral("slide%1.xml").arg(number);
    UTOfficePackagePart* slide
        = m_package.createPart(QStringLiteral("/ppt/slides/") + name, C::ContentType_Presentationml_Slide, slideXML);
    const UTOfficePackageRelationship toSlide = m_presentation->createRelationshipForTarget(
        QStringLiteral("slides/") + name, UTOfficePackageRelationship::Internal, C::RelationshipType_PPT_Slide);
    PLXMLElement entry = list.addChildElement("p:sldId");
    // The counter is raised without searching the list again, so 255 gives 256, then 257. Slide
    // ids added to the list by other means after the first call would not be noticed.
    entry.setAttribute("id", QString::number(++m_largestSlideId));
    entry.setAttribute("r:id", toSlide.relationshipID());
    slide->createRelationshipForTarget(QStringLiteral("../slideLayouts/") + fileName(layout),
                                       UTOfficePackageRelationship::Internal, C::RelationshipType_PPT_SlideLayout);

    // The notes slide takes the slide's number, so slide7.xml is paired with notesSlide7.xml.
    const QString notesName = QStringLiteral("notesSlide%1.xml").arg(number);
    UTOfficePackagePart* notes = m_package.createPart(QStringLiteral("/ppt/notesSlides/") + notesName,
                                                      C::ContentType_Presentationml_NotesSlide, m_notesSlideXML);
    notes->createRelationshipForPart(*m_notesMaster, UTOfficePackageRelationship::Internal,
                                     C::RelationshipType_PPT_NotesMaster);
    notes->createRelationshipForTarget(QStringLiteral("../slides/") + name, UTOfficePackageRelationship::Internal,
                                       C::RelationshipType_PPT_Slide);
    // Slide and notes point at each other: the notes refer to their slide above, and the slide to
    // its notes here.
    slide->createRelationshipForTarget(QStringLiteral("../notesSlides/") + notesName,
                                       UTOfficePackageRelationship::Internal, C::RelationshipType_PPT_NotesSlide);
    return slide;
}

void IXPowerPointPackage::finish()
{
    // Both are null when no slide list was asked for, and then the presentation part is left
    // alone.
    if (m_presentation && m_slideIdList) m_presentation->storeXMLPartDocument();
    for (UTOfficePackagePart* master : std::as_const(m_changedMasters)) master->storeXMLPartDocument();
    // A second call stores only masters changed since this one.
    m_changedMasters.clear();
}

PLSize IXPowerPointPackage::slideSize() const
{
    // The fallback in EMU is 960 by 540 points (12700 EMU each), a 16:9 slide. Width and height
    // are replaced separately, so one missing or non-positive value leaves just that side at its
    // default.
    PLSize size(12192000, 6858000);
    UTOfficePackagePart* presentation = presentationPart();
    PLXMLDocument* xml = presentation ? presentation->XMLPartDocument() : nullptr;
    const PLXMLElement slide = xml ? xml->rootElement().firstChildElement("p:sldSz") : PLXMLElement();
    bool wide = false;
    bool high = false;
    const double width = slide.attribute("cx").toDouble(&wide);
    const double height = slide.attribute("cy").toDouble(&high);
    if (wide && width > 0) size.width = float(width);
    if (high && height > 0) size.height = float(height);
    return size;
}

IXPowerPointPackage::LayoutAreas IXPowerPointPackage::layoutAreas(UTOfficePackagePart& layout)
{
    // Cached by the part's address, so changes made to a layout after its first measurement are
    // not seen.
    if (const auto found = m_layoutAreas.constFind(&layout); found != m_layoutAreas.constEnd()) return *found;
    LayoutAreas areas;
    PLXMLDocument* xml = layout.XMLPartDocument();
    const PLXMLElement tree
        = xml ? xml->rootElement().firstChildElement("p:cSld").firstChildElement("p:spTree") : PLXMLElement();
    // Only shapes directly in the tree are looked at, not those inside groups. When several match
    // the same area, the last one wins.
    for (PLXMLElement shape = tree.firstChildElement("p:sp"); shape; shape = shape.nextSiblingElement("p:sp")) {
        const PLXMLElement nonVisual = shape.firstChildElement("p:nvSpPr");
        const PLXMLElement placeholder = nonVisual.firstChildElement("p:nvPr").firstChildElement("p:ph");
        const PLRect rect = IXPowerPointShapes::shapeRect(shape);
        // The footer area is recognised by the shape's name, the others by placeholder type.
        // Renaming that shape in a template therefore loses its area.
        if (nonVisual.firstChildElement("p:cNvPr").attribute("name") == QLatin1String("Footer")) areas.footer = rect;
        if (placeholder.attribute("type") == QLatin1String("pic")) areas.picture = rect;
        if (placeholder.attribute("type") == QLatin1String("title")) areas.title = rect;
        // A layout can hold several body placeholders; index "1" singles out the one for the
        // bullets.
        if (placeholder.attribute("type") == QLatin1String("body") && placeholder.attribute("idx") == QLatin1String("1"))
            areas.body = rect;
    }
    m_layoutAreas.insert(&layout, areas);
    return areas;
}

UTOfficePackagePart* IXPowerPointPackage::relatedPart(UTOfficePackagePart& part, const QString& relationshipId)
{
    const auto relationship = part.relationshipForID(relationshipId);
    // External targets lie outside the package, so there is no part to return for them.
    if (!relationship || relationship->targetMode() != UTOfficePackageRelationship::Internal) return nullptr;
    // The target is resolved against the source part: "../slideLayouts/slideLayout2.xml" seen from
    // "/ppt/slides/slide1.xml" becomes "/ppt/slideLayouts/slideLayout2.xml".
    return part.package()->partForTarget(
        UTOfficePackagePart::resolvedTarget(part.partPath(), relationship->targetPath()));
}

UTOfficePackagePart* IXPowerPointPackage::relatedPartOfType(UTOfficePackagePart& part, const QString& type)
{
    return relatedPartOfType(*part.package(), part.partPath(), part.relationshipsForType(type));
}

UTOfficePackagePart* IXPowerPointPackage::relatedPartOfType(const UTOfficePackage& package, const QString& sourcePath,
                                                            const QList<UTOfficePackageRelationship>& relationships)
{
    // Runs backwards so that the last usable relationship wins. One that is external or names no
    // existing part is passed over, and the search goes on to the one before it.
    for (auto at = relationships.crbegin(); at != relationships.crend(); ++at) {
        if (at->targetMode() != UTOfficePackageRelationship::Internal) continue;
        if (UTOfficePackagePart* found
            = package.partForTarget(UTOfficePackagePart::resolvedTarget(sourcePath, at->targetPath())))
            return found;
    }
    return nullptr;
}

QList<UTOfficePackagePart*> IXPowerPointPackage::slides(UTOfficePackagePart& presentation)
{
    QList<UTOfficePackagePart*> slides;
    PLXMLDocument* xml = presentation.XMLPartDocument();
    if (!xml) return slides;
    const PLXMLElement list = xml->rootElement().firstChildElement("p:sldIdLst");
    for (PLXMLElement entry = list.firstChildElement("p:sldId"); entry; entry = entry.nextSiblingElement("p:sldId")) {
        // The order is that of the slide list, not of file names. An entry that leads to no part
        // is left out, so an index in the result can be lower than the entry's position in the
        // list.
        if (UTOfficePackagePart* slide = relatedPart(presentation, entry.attribute("r:id"))) slides.append(slide);
    }
    return slides;
}

PLXMLElement IXPowerPointPackage::shapeNamed(const PLXMLElement& root, const QString& name)
{
    const PLXMLElement tree = root.firstChildElement("p:cSld").firstChildElement("p:spTree");
    PLXMLElement found;
    // There is no early exit, so of several shapes with the same name the last is returned. When
    // none matches, the result is a null element, which callers can test.
    for (PLXMLElement shape = tree.firstChildElement("p:sp"); shape; shape = shape.nextSiblingElement("p:sp"))
        if (shape.firstChildElement("p:nvSpPr").firstChildElement("p:cNvPr").attribute("name") == name) found = shape;
    return found;
}
