/*
 * Writes a mind map as the object stream of the Windows edition by filling copies of template
 * elements. pseData lays the document out in a context of its own; the Writer then cuts its
 * templates out of a working copy, works out which links, pictures and comments belong to which
 * branch, and writes the branches depth first. Objects refer to each other by GUID, often before
 * the one referred to is written, so the GUID handed out for a node has to stay the same
 * throughout. Files are embedded in the stream or, when a folders map is given, placed there and
 * named by relative path.
 */
#include "WindowsProject/IXPSEWriter.h"

#include "DocumentModel/IXAdditionalFolders.h"
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXConnectionNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXLayoutNode.h"
#include "DocumentModel/IXMCStoredItem.h"
#include "DocumentModel/IXPictureNode.h"
#include "DocumentModel/IXReferenceNode.h"
#include "DocumentModel/IXStyleAttribute.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentModel/IXTargetValue.h"
#include "MapLayout/IXBranchCell.h"
#include "MapLayout/IXIconsCell.h"
#include "MapLayout/IXTextCell.h"
#include "MapLayout/IXLayoutContext.h"
#include "MapLayout/IXPictureCell.h"
#include "Platform/Core/PLAssert.h"
#include "Platform/Core/PLLog.h"
#include "Platform/Text/PLRTFWriter.h"
#include "WindowsProject/IXPSEElement.h"
#include "WindowsProject/IXPSEError.h"
#include "WindowsProject/IXPSEStreamWriter.h"
#include "WindowsProject/IXPSETemplates.h"
#include "WindowsProject/IXPSEText.h"
#include "WindowsProject/IXPSEValueText.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QImageWriter>
#include <QRandomGenerator>

#include <algorithm>

#include <cmath>
#include <limits>

namespace {

// --- Value texts ---

QByteArray number(double value)
{
    return QByteArray::number(IXPSEValueText::saturated(value));
}

// Stored alignments (0 left, 1 right, 2 centre, 3 justified, 4 natural) as the Windows edition's.
int windowsAlignment(int alignment)
{
    // Justified text has no value of its own in the result and comes out like centred text (2 and
    // 3 both give 1). Natural and unknown alignments give 0, as left does.
    switch (alignment) {
    case 1: return 2;
    case 2:
    case 3: return 1;
    default: return 0;
    }
}

// Names the frame element for a frame type, from one table for root branches and one for the
// others. Type 4, for example, gives MapStyle1RootNodeMM for a root and CShapeSubSquare elsewhere.
const char* frameName(int frameType, bool root)
{
    static const char* const roots[] = {"MapStyle1RootNodeMM", "MapStyle2RootNodeMM", "MapStyle3RootNodeMM",
                                        "MapStyle4RootNodeMM", "MapStyle1RootNodeMM", "MapStyle5RootNodeMM",
                                        "MapStyle6RootNodeMM", "MapStyle7RootNodeMM", "MapStyle8RootNodeMM",
                                        "MapStyle9RootNodeMM", "MapStyle10RootNodeMM"};
    static const char* const subs[] = {"SubNodeMM",       "CShapeSubSquare", "CMainNodeShapeEllipse",
                                       "CShapeSubSquare", "CShapeSubSquare", "CShapeSubSquare",
                                       "CShapeSubSquare", "CShapeSubSquare", "CShapeSubSquare",
                                       "CShapeSubSquare", "CMainNodeShapeHandDrawn"};
    // Both tables have eleven entries, 0 to 10. A new frame type needs an entry in each and a
    // wider check here; a type outside the range falls back to the first name of its table.
    if (frameType < 0 || frameType > 10) return root ? "MapStyle1RootNodeMM" : "SubNodeMM";
    return root ? roots[frameType] : subs[frameType];
}

// Null means that the type has no name here, and branchElement then leaves the template's line
// element under its own name. Types 2 and 6 share one name.
const char* lineName(int lineType)
{
    switch (lineType) {
    case 1: return "CMMVLineBranch";
    case 2: return "CArrowBranchView";
    case 3: return "CCrossCurvedBranchView";
    case 4: return "CCurvedLineBranch";
    case 5: return "CArrowBranchView1";
    case 6: return "CArrowBranchView";
    case 7: return "CMMVMainBranch2";
    default: return nullptr;
    }
}

// The name alone tells a property from an object. The helpers below depend on this split when they
// walk, remove or move children.
bool isPropertyElement(const IXPSEElement& e)
{
    return IXPSEStreamWriter::isPropertyName(e.nameBytes());
}

// --- Element helpers ---

IXPSEElement child(const IXPSEElement& element, QByteArrayView name, const char* assertion)
{
    const IXPSEElement found = element.firstChildElement(name);
    // The templates are expected to hold this element, so a missing one is an assertion failure
    // and not an error handed back to the caller.
    if (!found) PLAssertionFailed(assertion);
    return found;
}

// Writes the value into the property's first attribute, whatever its name, so the kind of the
// value comes from the template. The type is needed just for a property the template may lack;
// without it, a missing property is an assertion failure.
void setProperty(IXPSEElement element, QByteArrayView name, const QByteArray& value, QByteArrayView type = {})
{
    IXPSEElement property = element.firstChildElement(name);
    if (!property) {
        if (type.isEmpty()) PLAssertionFailed("prop");
        property = element.addChildElement(name);
        // The empty attribute gives the new property its kind: it is the one found below as the
        // first attribute and filled with the value.
        property.setAttribute(type, {});
    }
    const QByteArray attribute = property.firstAttributeName();
    if (attribute.isEmpty()) PLAssertionFailed("[attrs count] > 0");
    // Escaping has to come before toLatin1, which cannot carry characters outside Latin-1.
    property.setAttribute(attribute, IXPSEText::escaped(QString::fromUtf8(value)).toLatin1());
}

// Replaces the content of a byte block that the element already has. The length attribute counts
// the raw bytes, not the text: three bytes give length 3 and four characters of base64.
void setBytes(IXPSEElement element, QByteArrayView name, const QByteArray& bytes)
{
    IXPSEElement property = child(element, name, "prop");
    property.setAttribute("length", QByteArray::number(bytes.size()));
    IXPSEElement content = property.lastChildElement("b_bytes");
    if (!content) content = property.addChildElement("b_bytes");
    content.setText(bytes.toBase64());
}

// The object elements inside the element (not itself), each before those inside it.
QList<IXPSEElement> objectsInside(const IXPSEElement& element)
{
    QList<IXPSEElement> objects;
    std::vector<IXPSEElement> pending;
    const auto pushChildren = [&pending](const IXPSEElement& parent) {
        // The stack is popped from its end, so the children just pushed are reversed, and just
        // those, to come out in document order. An element with children A and B, where A holds
        // A1, gives A, A1, B.
        const std::size_t at = pending.size();
        // Properties are passed over together with whatever lies inside them.
        for (IXPSEElement c = parent.firstChildElement(); c; c = c.nextSiblingElement())
            if (!isPropertyElement(c)) pending.push_back(c);
        std::reverse(pending.begin() + qsizetype(at), pending.end());
    };
    pushChildren(element);
    while (!pending.empty()) {
        const IXPSEElement next = pending.back();
        pending.pop_back();
        objects.append(next);
        pushChildren(next);
    }
    return objects;
}

// Every property "guid" (and list entry) equal to a key of the map, and the objects' own.
void replaceGuids(IXPSEElement root, const QHash<QByteArray, QByteArray>& renamed)
{
    std::vector<IXPSEElement> pending {root};
    while (!pending.empty()) {
        IXPSEElement e = pending.back();
        pending.pop_back();
        // Each GUID is looked up once, by its old value, so replacements do not chain: with a to b
        // and b to c in the map, a becomes b. The bytes must match exactly, upper and lower case
        // included.
        if (const auto guid = e.attributeBytes("guid")) {
            const auto it = renamed.constFind(*guid);
            if (it != renamed.cend()) e.setAttribute("guid", *it);
        }
        for (IXPSEElement c = e.firstChildElement(); c; c = c.nextSiblingElement()) pending.push_back(c);
    }
}

// Detaches the property and, when it names an object, the object children with that GUID.
void removeProperty(IXPSEElement element, QByteArrayView name)
{
    IXPSEElement property = element.firstChildElement(name);
    if (!property) return;
    // The GUID is copied out first, because dropping the tree that take returns destroys the
    // property.
    const std::optional<QByteArray> guid = property.attributeBytes("guid");
    property.take();
    if (!guid) return;
    for (IXPSEElement c = element.firstChildElement(); c;) {
        // The next sibling is fetched before the child may be taken out, as a detached element no
        // longer leads to it.
        const IXPSEElement next = c.nextSiblingElement();
        if (!isPropertyElement(c) && c.attributeBytes("guid") == guid) c.take();
        c = next;
    }
}

// Moves the property and the object of that GUID from one object element into another, which
// owns the object then. Properties stay ahead of objects, as the stream orders them.
void moveLinkObject(IXPSEElement from, const QByteArray& guid, IXPSEElement into)
{
    // The children are taken off in two groups and put back in a fixed order. If the target holds
    // property P and object O, and property Q and object L move in, it ends as P, Q, O, L.
    std::vector<IXPSEElement::Tree> moved, objects;
    for (IXPSEElement c = from.firstChildElement(); c;) {
        const IXPSEElement next = c.nextSiblingElement();
        if (c.attributeBytes("guid") == guid) moved.push_back(c.take());
        c = next;
    }
    for (IXPSEElement c = into.firstChildElement(); c;) {
        const IXPSEElement next = c.nextSiblingElement();
        // The target's own objects come off for a moment, so that the moved properties can be
        // appended behind its existing properties and ahead of its objects.
        if (!isPropertyElement(c)) objects.push_back(c.take());
        c = next;
    }
    for (auto& tree : moved)
        if (isPropertyElement(IXPSEElement(tree.get()))) into.appendChild(std::move(tree));
    for (auto& tree : objects) into.appendChild(std::move(tree));
    for (auto& tree : moved) {
        // Trees appended as properties above are null by now; what remains are the moved objects.
        if (!tree) continue;
        IXPSEElement object(tree.get());
        // The object still names the element it came from as its owner, so that is changed to the
        // new one.
        if (IXPSEElement owner = object.firstChildElement("b_Owner"))
            owner.setAttribute("guid", into.attributeBytes("guid").value_or(QByteArray()));
        into.appendChild(std::move(tree));
    }
}

// Empties a list property: each entry goes, with the object child it names.
void clearList(IXPSEElement element, QByteArrayView name)
{
    IXPSEElement list = element.firstChildElement(name);
    if (!list) return;
    // The first entry is fetched anew each round, and the round takes it out, so the loop ends
    // when the list is empty. The list property itself stays, ready to be filled again.
    while (IXPSEElement entry = list.firstChildElement("b_guid")) {
        const std::optional<QByteArray> guid = entry.attributeBytes("guid");
        if (!guid) PLAssertionFailed("invalud b_guid element");
        entry.take();
        for (IXPSEElement c = element.firstChildElement(); c; c = c.nextSiblingElement()) {
            if (!isPropertyElement(c) && c.attributeBytes("guid") == guid) {
                c.take();
                // The search has to end here, since the loop would otherwise step on from an
                // element that is gone. An entry without a matching object child is simply
                // removed.
                break;
            }
        }
    }
}

void appendEntry(IXPSEElement element, QByteArrayView list, const QByteArray& guid)
{
    IXPSEElement property = element.firstChildElement(list);
    if (!property) {
        property = element.addChildElement(list);
        // A new list needs the count attribute to show its kind in the XML form, as other kinds
        // use attributes such as guid or int32.
        property.setAttribute("count", "0");
    }
    property.addChildElement("b_guid").setAttribute("guid", guid);
}

// Removes the holder (in the container's "b_ObjectListBin") of a view and the view itself.
void removeView(IXPSEElement branch, IXPSEElement view)
{
    // The GUID is what leads to the holder, so it is required and read before anything is
    // detached.
    const std::optional<QByteArray> guid = view.attributeBytes("guid");
    if (!guid || guid->isEmpty()) PLAssertionFailed("invalid object guid");
    for (const IXPSEElement& object : objectsInside(branch)) {
        const IXPSEElement contained = object.firstChildElement("b_ContainedObject");
        if (!contained || contained.attributeBytes("guid") != guid) continue;
        IXPSEElement holder = object;
        // The container is looked up while the holder is still attached; once taken, the holder
        // has no parent to ask.
        IXPSEElement container = holder.parent();
        const auto holderGuid = holder.attributeBytes("guid");
        if (IXPSEElement list = container.firstChildElement("b_ObjectListBin")) {
            // The container's list entry goes along with the holder, so that the list does not
            // name an object the stream will not contain.
            for (IXPSEElement entry = list.firstChildElement("b_guid"); entry; entry = entry.nextSiblingElement("b_guid")) {
                if (entry.attributeBytes("guid") == holderGuid) {
                    entry.take();
                    break;
                }
            }
        }
        holder.take();
        // The list being walked holds handles to elements that may have gone with the holder, so
        // the walk stops at once.
        break;
    }
    view.take();
}

// A title as one name in the folders pack-and-go writes: one path component, never "." or "..".
QString cleanedName(QString title, const QString& fallback)
{
    // The pair is replaced first so that a Windows line break gives one space, not two. The title
    // "a/b", a line break and "c" become "a-b c".
    title.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar& c : title) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) c = QLatin1Char(' ');
        else if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control) c = QLatin1Char('-');
    }
    // Trimming comes before the test, so dots with spaces around them also give the fallback.
    title = title.trimmed();
    return title.isEmpty() || title == QLatin1String(".") || title == QLatin1String("..") ? fallback : title;
}

QString folderNameForFiles(const QString& branchTitle)
{
    return cleanedName(branchTitle, QStringLiteral("Images"));
}

QString fileNameForFiles(const QString& name)
{
    const QString cleaned = cleanedName(name, QString());
    // A bare extension does not serve as a file name: ".png" becomes "picture.png", while
    // "a/b.png" becomes "a-b.png".
    return cleaned.isEmpty() || cleaned == QLatin1String(".png") ? QStringLiteral("picture.png") : cleaned;
}

// Holds what is needed to write one document: the cut-out templates, the GUIDs given out and the
// links found in advance. It edits the working tree it is given, which must therefore be a copy
// and outlive the writer. The stream is to be taken after write has succeeded.
class Writer {
public:
    Writer(IXLayoutContext& context, IXDocumentNode& document, IXPSEElement working, QVariantMap* folders)
        : m_context(context)
        , m_document(document)
        , m_working(working)
        , m_folders(folders)
    {
        const QRandomGenerator64 random = QRandomGenerator64::securelySeeded();
        // These are 64 random bits as sixteen hexadecimal digits, the first half of the GUIDs made
        // here. They keep GUIDs of separate files apart, and the counter keeps those within one
        // file apart.
        m_guidBase = QByteArray::number(QRandomGenerator64(random).generate(), 16).rightJustified(16, '0').toUpper();
    }

    bool write(PLError* error);
    QByteArray stream() { return m_stream.finish(); }

private:
    // The counter fills the second half with sixteen digits, so the first GUID is the random base
    // followed by 0000000000000001.
    QByteArray freshGuid()
    {
        return m_guidBase + QByteArray::number(++m_counter, 16).rightJustified(16, '0').toUpper();
    }
    // The node's id as a GUID text; an id that is not one gets a fresh GUID, kept for it.
    QByteArray guidFor(const QString& id)
    {
        const QByteArray bytes = id.toLatin1();
        if (id.size() >= 32 && IXPSEText::guidRecord(bytes)) return bytes;
        auto it = m_mappedIds.constFind(id);
        if (it == m_mappedIds.cend()) it = m_mappedIds.insert(id, freshGuid());
        return *it;
    }
    // A copy of the template with fresh GUIDs inside, its own GUID given and its owner set.
    IXPSEElement::Tree instance(const IXPSEElement& templateElement, const QByteArray& guid, const QByteArray& owner)
    {
        IXPSEElement::Tree copy = templateElement.copy();
        IXPSEElement root(copy.get());
        QHash<QByteArray, QByteArray> renamed;
        // The map is completed before anything is replaced, so references between the template's
        // objects, in properties and lists alike, follow the objects to their new GUIDs in one
        // pass.
        renamed.insert(root.attributeBytes("guid").value_or(QByteArray()), guid);
        for (const IXPSEElement& object : objectsInside(root))
            renamed.insert(object.attributeBytes("guid").value_or(QByteArray()), freshGuid());
        replaceGuids(root, renamed);
        // The owner is set after the replacement, so the given GUID is written as it is and not
        // looked up in the map.
        if (IXPSEElement ownerProperty = root.firstChildElement("b_Owner")) ownerProperty.setAttribute("guid", owner);
        return copy;
    }
    // The cell's rectangle on the Windows page: y downwards from the canvas's top.
    PLRect windowsRect(IXLayoutCell* cell)
    {
        if (!cell) return PLRect();
        // The layout counts y upwards, so the top edge is measured from the canvas's upper end. On
        // a canvas from y 0 with height 100, a cell at y 10 with height 20 gets 0 + 100 - 30 = 70.
        const PLRect r = m_context.coordinates().convertRectFromCell(cell->bounds(), cell);
        return PLRect(r.minX() - m_canvas.minX(), m_canvas.minY() + m_canvas.size.height - (r.minY() + r.size.height),
                      r.size.width, r.size.height);
    }
    bool writeTree(const IXPSEElement& root, PLError* error);
    bool writeBranches(PLError* error);
    IXPSEElement::Tree branchElement(IXBranchNode& branch, const QByteArray& owner);
    IXPSEElement::Tree referenceElement(IXReferenceNode& reference, IXBranchNode& branch);
    IXPSEElement::Tree commentElement(IXCommentNode& comment, const QByteArray& owner);
    IXPSEElement::Tree pictureElement(IXPictureNode& picture, const QByteArray& owner);
    void fillPicture(IXPSEElement view, IXPictureNode& picture, IXLayoutCell* cell);
    void fillFileHandle(IXPSEElement handle, IXReferenceNode& reference);
    bool writeFloating(const IXNode* at, const QByteArray& owner, PLError* error);
    QString uniquePicturePath(const QString& path)
    {
        // The next number to try is kept per path, so that many equal names stay linear.
        int& number = m_pictureNumbers[path];
        QString candidate = path;
        const QFileInfo file(path);
        // The loop goes on past one try because a numbered name may already be taken by a picture
        // whose title is just that.
        while (m_picturePaths.contains(candidate))
            candidate = file.path() + QLatin1Char('/') + file.completeBaseName() + QLatin1Char(' ')
                + QString::number(number = std::max(number + 1, 2)) + QStringLiteral(".png");
        m_picturePaths.insert(candidate);
        return candidate;
    }
    bool writesReference(IXReferenceNode& reference) const;
    void collect();

    IXLayoutContext& m_context;
    IXDocumentNode& m_document;
    // A handle into the caller's tree, not a copy of it.
    IXPSEElement m_working;
    IXPSEElement m_documentElement;
    // One per branch level, 0 for roots up to 3, which also serves the deeper levels.
    IXPSEElement::Tree m_nodeTemplates[4];
    IXPSEElement::Tree m_commentTemplate, m_pictureTemplate, m_connectionTemplate, m_linkWebTemplate,
        m_linkMailTemplate, m_linkFileTemplate, m_linkFolderTemplate, m_attachmentTemplate, m_textNoteTemplate;
    // The pack-and-go folders the files go into; null embeds them.
    QVariantMap* m_folders = nullptr;
    // Package pictures' paths handed out, by path: two pictures of one title (both untitled,
    // say) under one branch get a file each, never one file for both.
    QSet<QString> m_picturePaths;
    QHash<QString, int> m_pictureNumbers;
    // Set at the start of write; windowsRect gives wrong places before that.
    PLRect m_canvas;
    IXPSEStreamWriter m_stream;
    QByteArray m_guidBase;
    quint64 m_counter = 0;
    QHash<QString, QByteArray> m_mappedIds;
    // Known up front: the CRelationLink of each connection with a target, the links that end
    // at each branch, and the floating comments tied to each branch.
    QHash<const IXNode*, QByteArray> m_relationOf;
    // By target branch, the GUIDs of the relation objects that point at it, needed when that
    // branch is written, which can be before the connection itself.
    QHash<const IXNode*, QList<QByteArray>> m_linkersAt;
    QHash<const IXNode*, QList<IXCommentNode*>> m_commentsAt;
    QHash<const IXNode*, QList<IXPictureNode*>> m_picturesAt;
    // Comments, and below them pictures, whose target is missing or is not a branch of the
    // document; they belong to the document node instead.
    QList<IXCommentNode*> m_freeComments;
    QList<IXPictureNode*> m_freePictures;
};

// Writes the root and then the objects inside it, outer before inner, with one call per object.
// The first failure ends it, with the error left as the stream writer set it.
bool Writer::writeTree(const IXPSEElement& root, PLError* error)
{
    if (!m_stream.writeObject(root, error)) return false;
    for (const IXPSEElement& object : objectsInside(root))
        if (!m_stream.writeObject(object, error)) return false;
    return true;
}

// Sorts connections, pictures and comments by the branch they point at. It has to run before the
// first branch is written, because a branch lists the relations ending at it, and those can come
// from branches further on.
void Writer::collect()
{
    std::vector<IXBranchNode*> pending;
    for (const auto& root : m_document.rootBranches()) pending.push_back(static_cast<IXBranchNode*>(root.get()));
    while (!pending.empty()) {
        IXBranchNode* branch = pending.back();
        pending.pop_back();
        for (const auto& connection : branch->connections()) {
            const std::shared_ptr<IXNode> target = connection->targetNode();
            // A target outside the document's branches gets no relation GUID. referenceElement
            // sees the gap and writes the connection without a target.
            if (!target || !m_document.branchForId(target->uniqueId())) continue;
            // One GUID serves both ends: the connection's relation object takes it, and the
            // target's list names it.
            const QByteArray relation = freshGuid();
            m_relationOf.insert(connection.get(), relation);
            m_linkersAt[target.get()].append(relation);
        }
        for (const auto& child : branch->branches()) pending.push_back(child.get());
    }
    for (const auto& node : m_document.pictures()) {
        auto* picture = dynamic_cast<IXPictureNode*>(node.get());
        if (!picture) continue;
        const std::shared_ptr<IXNode> target = picture->floatingTargetNode();
        if (target && m_document.branchForId(target->uniqueId())) m_picturesAt[target.get()].append(picture);
        else m_freePictures.append(picture);
    }
    for (const auto& node : m_document.comments()) {
        auto* comment = dynamic_cast<IXCommentNode*>(node.get());
        if (!comment) continue;
        const std::shared_ptr<IXNode> target = comment->floatingTargetNode();
        if (target && m_document.branchForId(target->uniqueId())) m_commentsAt[target.get()].append(comment);
        else m_freeComments.append(comment);
    }
}

// Tells which references have a form in the stream. branchElement asks it when filling the
// resource list and writeBranches when writing the objects, so the list names the same references
// that are written.
bool Writer::writesReference(IXReferenceNode& reference) const
{
    switch (reference.type()) {
    case IXReferenceNode::TypeComment:
    case IXReferenceNode::TypeConnection: return true;
    // The upper bound also keeps the index into the attachment names of referenceElement inside
    // its table.
    case IXReferenceNode::TypeLink: return reference.subtype() >= 0 && reference.subtype() <= IXReferenceNode::SubtypeFlash;
    default: return false;
    }
}

IXPSEElement::Tree Writer::branchElement(IXBranchNode& branch, const QByteArray& owner)
{
    // Templates exist for levels 0 to 3, so a branch at level 5 uses the one for level 3.
    const int level = std::clamp(branch.level(), 0, 3);
    const bool root = level == 0;
    IXPSEElement::Tree tree = instance(IXPSEElement(m_nodeTemplates[level].get()), guidFor(branch.uniqueId()), owner);
    IXPSEElement element(tree.get());
    // The objects of this copy by GUID. The base view and branch view are found through it, as
    // their element names vary with the style and cannot be searched for.
    QHash<QByteArray, IXPSEElement> objects;
    for (const IXPSEElement& object : objectsInside(element))
        objects.insert(object.attributeBytes("guid").value_or(QByteArray()), object);
    // The objects the template lists here go, and the lists are filled with the branch's own
    // entries at the end.
    for (const char* list : {"b_ExternalObjectsListBin", "b_LinkerObjectListBin", "b_ResourceListBin"})
        clearList(element, list);

    // Style and cell may both be null; the uses below then fall back to default values and empty
    // rectangles.
    const std::shared_ptr<const IXStyleNode> style = m_context.styleForReading(&branch);
    IXBranchCell* cell = m_context.cells().branchCellForNode(&branch);

    if (const auto& comment = branch.comment()) {
        IXPSEElement note = child(element, "CTextNote", "CTextNote");
        setProperty(note, "s_NoteText", comment->title().toUtf8());
        const auto commentStyle = m_context.styleForReading(comment.get());
        setProperty(note, "b_NoteOffset", IXPSEValueText::point(commentStyle ? commentStyle->value(IXStyle::FloatingTargetOffset) : PLPoint()));
    } else {
        // This takes out the property and also the note object it names, so no empty note is left.
        removeProperty(element, "b_CTextNote");
    }
    IXPSEElement imageView = child(element, "CImageView", "no image element");
    // Stays 0 without a picture or its cell, in which case the title alone decides the container's
    // width.
    float pictureWidth = 0;
    if (const auto& picture = branch.picture()) {
        IXLayoutCell* pictureCell = cell ? static_cast<IXLayoutCell*>(cell->pictureCell()) : nullptr;
        if (pictureCell) pictureWidth = pictureCell->bounds().size.width;
        fillPicture(imageView, *picture, pictureCell);
    } else {
        // The template contains an image view in any case, so a branch without a picture has to
        // lose it together with its holder.
        removeView(element, imageView);
    }
    // Icons are written for branches below the root; the root's copy is not searched for an icon
    // view.
    if (!root) {
        IXPSEElement icons = child(element, "CIconView", "invalid object guid");
        if (branch.icons().isEmpty()) {
            removeView(element, icons);
        } else {
            QByteArray names;
            // Names are joined with a semicolon after each, the last one included: icons a and b
            // give "a.png;b.png;".
            for (const QString& icon : branch.icons()) names += icon.toUtf8() + ".png;";
            setProperty(icons, "s_Icons", names);
            setProperty(icons, "b_BoundingRect", IXPSEValueText::rect(windowsRect(cell ? static_cast<IXLayoutCell*>(cell->iconsCell()) : nullptr)));
        }
    }
    IXPSEElement title = child(element, "CTextView", "CTextView");
    setProperty(title, "s_Text", branch.title().toUtf8());
    setProperty(title, "s_FontInfo", IXPSEValueText::font(style ? style->font(IXStyle::BranchText) : std::nullopt));
    setProperty(title, "l_TextColorValue", IXPSEValueText::color(style ? style->value(IXStyle::BranchTextColor) : PLColor()));
    setProperty(title, "l_BGColorValue", IXPSEValueText::color(style ? style->value(IXStyle::BranchTextBackgroundColor) : PLColor()));
    setProperty(title, "l_Align", QByteArray::number(windowsAlignment(style ? style->value(IXStyle::BranchTextAlignment) : 0)));
    IXLayoutCell* titleCell = cell ? static_cast<IXLayoutCell*>(cell->titleCell()) : nullptr;
    const PLRect titleRect = windowsRect(titleCell);
    setProperty(title, "b_BoundingRect", IXPSEValueText::rect(titleRect));
    setProperty(title, "c_DoWordWrap", "0");

    PLRect frame = windowsRect(cell);
    // A root's frame is moved by half its height, rounded down: a height of 41 lowers y by 20. It
    // has to happen before the bounds are turned into text, as both the branch and its base view
    // use them.
    if (root) frame.origin.y -= std::floor(frame.size.height * 0.5f);
    const QByteArray bounds = IXPSEValueText::rect(frame);
    setProperty(element, "b_BoundingRect", bounds);
    IXPSEElement container = child(element, "CContainerItem", "CContainerItem not found");
    setProperty(container, "b_BoundingRect", "0,0,0,0");
    setProperty(container, "l_MaxHeight", number(frame.size.height));
    // The picture and the title share the container, so the wider of the two sets its width.
    setProperty(container, "l_MaxWidth", number(std::max(pictureWidth, titleRect.size.width)));

    // Follows a property's GUID to the object it names. A missing property or object is an
    // assertion failure.
    const auto named = [&](QByteArrayView property, const char* assertion) {
        const IXPSEElement reference = element.firstChildElement(property);
        const auto guid = reference ? reference.attributeBytes("guid") : std::nullopt;
        const IXPSEElement found = guid ? objects.value(*guid) : IXPSEElement();
        if (!found) PLAssertionFailed(assertion);
        return found;
    };
    IXPSEElement base = named("b_BaseView", "BaseView not found");
    setProperty(base, "b_BoundingRect", bounds);
    const PLColor frameLine = style ? style->value(IXStyle::BranchFrameLineColor) : PLColor();
    // These properties are given a type because the template's view may not have them; setProperty
    // then adds them.
    setProperty(base, "l_LineColor", IXPSEValueText::color(frameLine), "color");
    setProperty(base, "l_BorderRoundness", number(style ? style->value(IXStyle::BranchFrameLineRoundness) : 0), "int32");
    setProperty(base, "l_BGColorValue", IXPSEValueText::color(style ? style->value(IXStyle::BranchFrameFillColor) : PLColor()), "color");
    setProperty(base, "l_BGColorValue1", IXPSEValueText::color(style ? style->value(IXStyle::BranchFrameFillAltColor) : PLColor()), "color");
    // Below the root, a fully transparent frame line means no frame, whatever the frame type says:
    // type 2 with alpha 0 gives SubNodeMM and not CMainNodeShapeEllipse.
    base.setName(!root && frameLine.alpha() == 0 ? "SubNodeMM" : frameName(style ? style->value(IXStyle::BranchFrameType) : 0, root));
    if (!root) {
        IXPSEElement line = named("b_BranchView", "BranchView not found");
        setProperty(line, "b_BoundingRect", "0,0,0,0");
        setProperty(line, "b_StartPnt", "0,0");
        setProperty(line, "b_EndPnt", "0,0");
        setProperty(line, "l_BranchColorValue", IXPSEValueText::color(style ? style->value(IXStyle::BranchLineColor) : PLColor()), "color");
        if (const char* name = lineName(style ? style->value(IXStyle::BranchLineType) : 0)) line.setName(name);
    }

    // The lists the later elements fill.
    for (const auto& sub : branch.branches()) appendEntry(element, "b_SubnodesBin", guidFor(sub->uniqueId()));
    for (const auto& reference : branch.allReferences())
        if (writesReference(*reference)) appendEntry(element, "b_ResourceListBin", guidFor(reference->uniqueId()));
    for (IXPictureNode* picture : m_picturesAt.value(&branch))
        appendEntry(element, "b_ExternalObjectsListBin", guidFor(picture->uniqueId()));
    for (IXCommentNode* comment : m_commentsAt.value(&branch))
        appendEntry(element, "b_ExternalObjectsListBin", guidFor(comment->uniqueId()));
    for (const QByteArray& relation : m_linkersAt.value(&branch)) appendEntry(element, "b_LinkerObjectListBin", relation);
    return tree;
}

// Picks a template by the reference's type and, for links, by subtype, then fills the copy. Apart
// from a picture's related link, callers pass references that writesReference accepts, so what is
// neither comment nor connection is handled as a link. The test for attachments comes first among
// the links, and web, mail and the rest are what remains at the end.
IXPSEElement::Tree Writer::referenceElement(IXReferenceNode& reference, IXBranchNode& branch)
{
    const QByteArray guid = guidFor(reference.uniqueId());
    const QByteArray owner = guidFor(branch.uniqueId());
    IXPSEElement::Tree tree;
    if (reference.type() == IXReferenceNode::TypeComment) {
        tree = instance(IXPSEElement(m_textNoteTemplate.get()), guid, owner);
        IXPSEElement element(tree.get());
        setProperty(element, "s_Text", reference.title().toUtf8());
        auto* note = dynamic_cast<IXCommentNode*>(&reference);
        const QByteArray rtf = note ? PLRTFWriter::write(note->text()) : QByteArray();
        // The plain text block is emptied and the note travels as RTF. A reference that is not a
        // comment node gives an empty block.
        setBytes(element, "b_TerText", {});
        setBytes(element, "b_TerRtfText", rtf);
        // The property holds the same RTF with the line feed between a semicolon and a closing
        // brace removed. The replacement works on a copy, as replace changes the array it is
        // called on.
        setProperty(element, "s_ObjectRtfText", QByteArray(rtf).replace(";\n}", ";}"), "string");
        return tree;
    }
    if (reference.type() == IXReferenceNode::TypeConnection) {
        tree = instance(IXPSEElement(m_connectionTemplate.get()), guid, owner);
        IXPSEElement element(tree.get());
        setProperty(element, "s_Text", reference.title().toUtf8());
        IXPSEElement link = child(element, "CRelationLink", "CRelationLink");
        const auto style = m_context.styleForReading(&reference);
        setProperty(link, "l_LineColor", IXPSEValueText::color(style ? style->value(IXStyle::ConnectionColor) : PLColor()));
        setProperty(link, "l_HoverColor", IXPSEValueText::color(style ? style->value(IXStyle::ConnectionHoverColor) : PLColor()));
        setProperty(link, "l_LineWidth", number(std::ceil(style ? style->value(IXStyle::ConnectionLineWidth) : 1)));
        setProperty(link, "b_BoundingRect", "0, 0, 0, 0");
        const QByteArray relation = m_relationOf.value(&reference);
        auto* connection = static_cast<IXConnectionNode*>(&reference);
        // An empty relation means that collect found no usable target, so the target is not asked
        // for again and the link is written without one.
        const std::shared_ptr<IXNode> target = relation.isEmpty() ? nullptr : connection->targetNode();
        if (target) {
            // The relation object takes the GUID its target's list already names.
            QHash<QByteArray, QByteArray> renamed {{link.attributeBytes("guid").value_or(QByteArray()), relation}};
            replaceGuids(element, renamed);
            const auto centre = [&](IXNode* node) {
                IXLayoutCell* cell = m_context.cells().branchCellForNode(node);
                if (!cell) return PLPoint();
                const PLRect r = m_context.coordinates().convertRectFromCell(cell->bounds(), cell);
                return PLPoint(r.minX() + r.size.width / 2, r.minY() + r.size.height / 2);
            };
            setProperty(link, "b_LinkTarget", guidFor(target->uniqueId()));
            setProperty(link, "b_LinkTargetOID", guidFor(target->uniqueId()));
            setProperty(link, "b_StartPnt", IXPSEValueText::point(centre(&branch)));
            setProperty(link, "b_EndPnt", IXPSEValueText::point(centre(target.get())));
            const PLPoint o1 = style ? style->value(IXStyle::ConnectionOffset1) : PLPoint();
            const PLPoint o2 = style ? style->value(IXStyle::ConnectionOffset2) : PLPoint();
            // The offsets are written at one and a half times their size: (10, -4) becomes (15,
            // -6).
            setProperty(link, "b_BezierPnt1", IXPSEValueText::point(PLPoint(o1.x * 1.5f, o1.y * 1.5f)));
            setProperty(link, "b_BezierPnt2", IXPSEValueText::point(PLPoint(o2.x * 1.5f, o2.y * 1.5f)));
        } else {
            // Without a target the template's values are cleared, so the link does not point at a
            // template object.
            setProperty(link, "b_LinkTarget", {});
            setProperty(link, "b_LinkTargetOID", {});
            for (const char* point : {"b_StartPnt", "b_EndPnt", "b_BezierPnt1", "b_BezierPnt2"}) setProperty(link, point, "0, 0");
        }
        return tree;
    }
    const int subtype = reference.subtype();
    if (subtype >= IXReferenceNode::SubtypeText) {
        // The names stand in the order of the subtypes from SubtypeText on, which is subtracted to
        // get the index. A new subtype needs its name at the matching place.
        static const char* const names[] = {"CTextDocObjectRes", "CImageObjectRes", "CVideoObjectRes",
                                            "CSoundObjectRes", "CFlashObjectRes"};
        tree = instance(IXPSEElement(m_attachmentTemplate.get()), guid, owner);
        IXPSEElement element(tree.get());
        // The template's own link goes first; the attachment has one afterwards just when a
        // related link supplies it.
        removeProperty(element, "b_LinkObject");
        // A picture attachment's related link: written as a link of its own, whose link
        // object (the property and the object it names) this element takes.
        if (subtype == IXReferenceNode::SubtypePicture && reference.relatedLink()) {
            // This tree merely supplies the link object. The rest of it, with its own GUID, is
            // dropped at the end of the block and not written.
            const IXPSEElement::Tree related = referenceElement(*reference.relatedLink(), branch);
            const IXPSEElement relatedElement(related.get());
            const IXPSEElement property = relatedElement.lastChildElement("b_LinkObject");
            const std::optional<QByteArray> linkGuid = property ? property.attributeBytes("guid") : std::nullopt;
            // A related link without a target has no link object: the attachment keeps none
            // rather than failing the whole file.
            if (!linkGuid) PLLog::write(QStringLiteral("Windows project file: no link for picture attachment %1").arg(reference.title()));
            if (linkGuid) moveLinkObject(relatedElement, *linkGuid, element);
        }
        fillFileHandle(child(element, "CFileHandle", "no file handle for attachment"), reference);
        // One template serves the five attachment kinds, and the element's name tells them apart.
        element.setName(names[subtype - IXReferenceNode::SubtypeText]);
        setProperty(element, "s_Text", reference.title().toUtf8());
        return tree;
    }
    if (subtype == IXReferenceNode::SubtypeFolder || subtype == IXReferenceNode::SubtypeFile) {
        tree = instance(IXPSEElement(subtype == IXReferenceNode::SubtypeFolder ? m_linkFolderTemplate.get()
                                                                              : m_linkFileTemplate.get()),
                        guid, owner);
        IXPSEElement element(tree.get());
        // Here the file handle sits inside the link object, one level deeper than in an
        // attachment.
        const IXPSEElement link = child(element, "CFileLink", "no file link for attachment");
        fillFileHandle(child(link, "CFileHandle", "no file handle for attachment"), reference);
        element.setName(reference.htmlShowAsButton() ? "CButtonObjectRes" : "CTextObjectRes");
        setProperty(element, "s_Text", reference.title().toUtf8());
        return tree;
    }
    // Links without files: web, mail and none.
    tree = instance(IXPSEElement(subtype == IXReferenceNode::SubtypeWeb ? m_linkWebTemplate.get() : m_linkMailTemplate.get()),
                    guid, owner);
    IXPSEElement element(tree.get());
    // The mail template also serves links that are neither web nor mail; their link object is then
    // removed and the text remains.
    if (subtype == IXReferenceNode::SubtypeWeb)
        setProperty(child(element, "CUrlLink", "no url link for attachment"), "s_UrlPath", reference.targetValue().text().toUtf8());
    else if (subtype == IXReferenceNode::SubtypeMail)
        setProperty(child(element, "CMailLink", "no mail link for attachment"), "s_AddressPath",
                    reference.targetValue().text().toUtf8());
    else
        removeProperty(element, "b_LinkObject");
    element.setName(reference.htmlShowAsButton() ? "CButtonObjectRes" : "CTextObjectRes");
    setProperty(element, "s_Text", reference.title().toUtf8());
    return tree;
}

IXPSEElement::Tree Writer::commentElement(IXCommentNode& comment, const QByteArray& owner)
{
    IXPSEElement::Tree tree = instance(IXPSEElement(m_commentTemplate.get()), guidFor(comment.uniqueId()), owner);
    IXPSEElement element(tree.get());
    const auto style = m_context.styleForReading(&comment);
    setProperty(element, "s_Text", comment.title().toUtf8());
    // windowsRect accepts a null cell, so a comment that the layout gave no cell gets an empty
    // rectangle.
    setProperty(element, "b_BoundingRect", IXPSEValueText::rect(windowsRect(m_context.cells().cellForNode(&comment))));
    setProperty(element, "s_FontInfo", IXPSEValueText::font(style ? style->font(IXStyle::FloatingText) : std::nullopt));
    setProperty(element, "l_TextColorValue", IXPSEValueText::color(style ? style->value(IXStyle::FloatingTextColor) : PLColor()));
    setProperty(element, "l_BGColorValue", IXPSEValueText::color(style ? style->value(IXStyle::FloatingFrameBackgroundColor) : PLColor()));
    setProperty(element, "l_Align", QByteArray::number(windowsAlignment(style ? style->value(IXStyle::FloatingTextAlignment) : 0)));
    setProperty(element, "c_DoWordWrap", "0");
    setProperty(element, "l_FrameColor", IXPSEValueText::color(style ? style->value(IXStyle::FloatingFrameColor) : PLColor()));
    setProperty(element, "l_FrameWidth", number(std::ceil(style ? style->value(IXStyle::FloatingFrameWidth) : 1)));
    setProperty(element, "l_LineColor", IXPSEValueText::color(style ? style->value(IXStyle::FloatingLineColor) : PLColor()));
    setProperty(element, "l_LineWidth", number(std::ceil(style ? style->value(IXStyle::FloatingLineWidth) : 1)));
    return tree;
}

// Fills the paths of a file handle and supplies the file itself, either as bytes in the stream or
// as an entry in the folders map. The handle can belong to an attachment, a file link or a
// picture; the target's location decides where the content comes from.
void Writer::fillFileHandle(IXPSEElement handle, IXReferenceNode& reference)
{
    const int location = reference.targetLocation();
    // A reference to a file uses the path where the file was found. Others use their title, with
    // line breaks turned into spaces to make it one line.
    QString name = location == IXReferenceNode::LocationFile
        ? reference.locateFileWithPath(reference.targetValue().text())
        : reference.title().replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const IXPSEElement base = handle.firstChildElement("s_BaseDir");
    // The base directory comes from the template. Its backslashes become slashes, the separator
    // QDir works with.
    const QString baseDir
        = IXPSEText::unescaped(base ? base.attributeBytes("string").value_or(QByteArray()) : QByteArray())
              .replace(QLatin1Char('\\'), QLatin1Char('/'));
    QByteArray data;
    const bool packagePicture = reference.type() == IXReferenceNode::TypePicture && location == IXReferenceNode::LocationLocal;
    if (packagePicture) {
        const QFileInfo file(name);
        // The image is stored as PNG, so the extension follows: "photos/cat.jpg" becomes
        // "photos/cat.png". QFileInfo gives "." as the path of a bare name, which is left out so
        // that "cat.jpg" becomes "cat.png".
        name = (file.path() == QLatin1String(".") ? QString() : file.path() + QLatin1Char('/')) + file.completeBaseName()
            + QStringLiteral(".png");
        auto* picture = dynamic_cast<IXPictureNode*>(&reference);
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        if (picture) QImageWriter(&buffer, "png").write(picture->image());
        // This also catches a reference that is not a picture node, since nothing was written to
        // the buffer for it.
        if (data.isEmpty()) PLAssertionFailed("no image data");
    } else if (location == IXReferenceNode::LocationFile && !m_folders) {
        // The bytes are read when they are to be embedded; in folder mode the path is passed on
        // instead. Data that cannot be had leaves an empty block, and the paths are still written.
        data = reference.targetData().value_or(QByteArray());
    }
    if (m_folders) {
        QString relative;
        if (location == IXReferenceNode::LocationFile) {
            relative = IXAdditionalFolders::addFilePath(name, QByteArray(), QString(), m_folders);
        } else if (location == IXReferenceNode::LocationCatalog) {
            const IXTargetValue value = reference.targetValue();
            if (value.catalogItem())
                relative = IXAdditionalFolders::addFilePath(value.catalogItem()->filePath(), QByteArray(), QString(), m_folders);
        } else if (packagePicture && !data.isEmpty()) {
            // A package picture goes, as PNG, into a folder named after its branch.
            auto* branch = dynamic_cast<IXBranchNode*>(reference.parentNode());
            relative = IXAdditionalFolders::addFilePath(
                uniquePicturePath(folderNameForFiles(branch ? branch->title() : QString()) + QLatin1Char('/')
                                  + fileNameForFiles(name)),
                data, QString(), m_folders);
        }
        // Nothing was placed in the folders, so there is no path to name. The handle keeps the
        // template's values, and the rest of the document is still written.
        if (relative.isEmpty()) {
            PLLog::write(QStringLiteral("pseSetFileHandle: skip reference: %1").arg(reference.title()));
            return;
        }
        if (reference.type() == IXReferenceNode::TypeLink && reference.subtype() == IXReferenceNode::SubtypeFolder) {
            setProperty(handle, "s_BaseDir", QByteArray());
            setProperty(handle, "s_RelFilePath", QByteArray());
            // A folder is named by its full path property alone, with a slash at the end: "Docs"
            // becomes "Docs/".
            setProperty(handle, "s_FilePath", (relative + QLatin1Char('/')).toUtf8());
        } else {
            setProperty(handle, "s_BaseDir", baseDir.toUtf8());
            setProperty(handle, "s_RelFilePath", relative.toUtf8());
            // With a base directory the full path is joined from both parts: "C:/Maps" and
            // "Images/a.png" give "C:/Maps/Images/a.png". Without one it equals the relative path.
            setProperty(handle, "s_FilePath", (baseDir.isEmpty() ? relative : QDir(baseDir).filePath(relative)).toUtf8());
        }
        return;
    }
    // Data longer than 32 bits can count is left out and logged. The handle is written with its
    // paths and an empty block, so one large file does not stop the export.
    if (data.size() > qsizetype(std::numeric_limits<quint32>::max())) {
        PLLog::write(QStringLiteral("pseSetFileHandle: %1 is too large to embed").arg(name));
        data.clear();
    }
    setProperty(handle, "s_RelFilePath", name.toUtf8());
    setProperty(handle, "s_FilePath", (baseDir.isEmpty() ? name : QDir(baseDir).filePath(name)).toUtf8());
    setBytes(handle, "b_FileStream", data);
}

// Fills an image view, for a branch's picture and a floating one alike. The cell may be null,
// which gives an empty rectangle.
void Writer::fillPicture(IXPSEElement view, IXPictureNode& picture, IXLayoutCell* cell)
{
    const auto style = m_context.styleForReading(&picture);
    const QByteArray rect = IXPSEValueText::rect(windowsRect(cell));
    setProperty(view, "s_Name", picture.title().toUtf8());
    setProperty(view, "b_BoundingRect", rect);
    // Opacity is stored as a fraction and written as a percentage: 0.5 gives 50, and a picture
    // without a style gets 100.
    setProperty(view, "l_PictureOpacity", number((style ? style->value(IXStyle::PictureOpacity) : 1) * 100));
    // Without a style the aspect ratio is kept.
    setProperty(view, "c_MaintainAspectRatio", style && !style->value(IXStyle::PictureKeepAspect) ? "0" : "1");
    setProperty(view, "c_IncludeInExport", picture.includeInExport() ? "1" : "0");
    // The selection rectangle inside the view has to match the view, so it gets the same text.
    setProperty(child(view, "CSelectRect", "CSelectRect"), "b_BoundingRect", rect);
    fillFileHandle(child(view, "CFileHandle", "no image file element"), picture);
}

IXPSEElement::Tree Writer::pictureElement(IXPictureNode& picture, const QByteArray& owner)
{
    IXPSEElement::Tree tree = instance(IXPSEElement(m_pictureTemplate.get()), guidFor(picture.uniqueId()), owner);
    IXPSEElement element(tree.get());
    fillPicture(element, picture, m_context.cells().cellForNode(&picture));
    const auto style = m_context.styleForReading(&picture);
    setProperty(element, "l_LineColor", IXPSEValueText::color(style ? style->value(IXStyle::FloatingLineColor) : PLColor()));
    setProperty(element, "l_LineWidth", number(std::ceil(style ? style->value(IXStyle::FloatingLineWidth) : 1)));
    return tree;
}

// Writes the floating pictures and then the comments tied to a branch or, when the node is null,
// those tied to none. The owner has to fit: the branch's GUID in the first case and the document's
// in the second.
bool Writer::writeFloating(const IXNode* at, const QByteArray& owner, PLError* error)
{
    for (IXPictureNode* picture : at ? m_picturesAt.value(at) : m_freePictures) {
        const IXPSEElement::Tree element = pictureElement(*picture, owner);
        if (!writeTree(IXPSEElement(element.get()), error)) return false;
    }
    for (IXCommentNode* comment : at ? m_commentsAt.value(at) : m_freeComments) {
        const IXPSEElement::Tree element = commentElement(*comment, owner);
        if (!writeTree(IXPSEElement(element.get()), error)) return false;
    }
    return true;
}

bool Writer::writeBranches(PLError* error)
{
    // Depth first without recursion: a branch, its sub-branches, then its references and the
    // floating comments tied to it, as the nesting of the file puts them.
    struct Step {
        IXBranchNode* branch;
        // False stands for writing the branch and queueing what follows it, true for the second
        // visit, when its references and floating objects are written.
        bool tail;
    };
    std::vector<Step> pending;
    const auto& roots = m_document.rootBranches();
    // Pushed in reverse, so that the first root is popped first.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        pending.push_back({static_cast<IXBranchNode*>(it->get()), false});
    while (!pending.empty()) {
        const Step step = pending.back();
        pending.pop_back();
        IXBranchNode& branch = *step.branch;
        const QByteArray guid = guidFor(branch.uniqueId());
        if (step.tail) {
            for (const auto& reference : branch.allReferences()) {
                if (!writesReference(*reference)) {
                    // Skipped references were left out of the branch's resource list by the same
                    // test, so no entry is left without its object.
                    PLLog::write(QStringLiteral("Windows project file: skip reference: %1").arg(reference->title()));
                    continue;
                }
                const IXPSEElement::Tree element = referenceElement(*reference, branch);
                if (!writeTree(IXPSEElement(element.get()), error)) return false;
            }
            if (!writeFloating(&branch, guid, error)) return false;
            continue;
        }
        IXBranchNode* parent = dynamic_cast<IXBranchNode*>(branch.parentNode());
        // A branch whose parent is not a branch is a root and belongs to the document node, whose
        // GUID write has already replaced with the document's own.
        const QByteArray owner = parent ? guidFor(parent->uniqueId()) : m_documentElement.attributeBytes("guid").value_or(QByteArray());
        {
            const IXPSEElement::Tree element = branchElement(branch, owner);
            if (!writeTree(IXPSEElement(element.get()), error)) return false;
        }
        // The second visit is pushed below the sub-branches and so comes after the last of them.
        // For A with subs B and C, the order is A, B, B's references, C, C's references, A's
        // references.
        pending.push_back({&branch, true});
        const auto& subs = branch.branches();
        for (auto it = subs.rbegin(); it != subs.rend(); ++it) pending.push_back({it->get(), false});
    }
    return true;
}

// Prepares the templates and the document's own properties, then writes. The order matters:
// templates are copied before the working tree is emptied, and collect runs before the lists are
// filled. A template that lacks an expected element is an assertion failure, while a failed write
// returns false.
bool Writer::write(PLError* error)
{
    m_canvas = m_context.canvasBounds();
    const float w = m_canvas.size.width, h = m_canvas.size.height;
    IXPSEElement documentObject = m_working.firstChildElement();
    m_documentElement = documentObject.firstChildElement("CMMDocumentNode");
    if (!m_documentElement) PLAssertionFailed("CMMDocumentNode");

    IXPSEElement level = m_documentElement;
    for (int i = 0; i < 4; ++i) {
        // The template document nests one sample branch per level, so each step looks inside the
        // one before. The copies are independent of the working tree.
        level = child(level, "CNode", "nodeTemplates");
        m_nodeTemplates[i] = level.copy();
    }
    m_commentTemplate = child(m_documentElement, "CNoteTextView", "context.commentTemplate").copy();
    m_pictureTemplate = child(m_documentElement, "CFloatingImageView", "context.pictureTemplate").copy();
    const IXPSEElement first = IXPSEElement(m_nodeTemplates[0].get());
    const auto linkHolding = [&](QByteArrayView linkName, const char* assertion) {
        IXPSEElement found;
        // The search does not stop at the first match, so the last text object holding such a link
        // is used.
        for (IXPSEElement c = first.firstChildElement("CTextObjectRes"); c; c = c.nextSiblingElement("CTextObjectRes"))
            if (c.firstChildElement(linkName)) found = c;
        if (!found) PLAssertionFailed(assertion);
        return found.copy();
    };
    m_linkWebTemplate = linkHolding("CUrlLink", "context.linkWebTemplate");
    m_linkMailTemplate = linkHolding("CMailLink", "context.linkMailTemplate");
    m_linkFileTemplate = linkHolding("CFileLink", "context.linkFileTemplate");
    // Found by the same link name as the file template, so both start as copies of the same
    // element.
    m_linkFolderTemplate = linkHolding("CFileLink", "context.linkFolderTemplate");
    m_attachmentTemplate = child(first, "CImageObjectRes", "context.attachmentTemplate").copy();
    m_textNoteTemplate = child(first, "CInternalTextObjectRes", "context.textNoteTemplate").copy();
    m_connectionTemplate = child(first, "CBranchRelationObjectRes", "context.connectionTemplate").copy();
    // The templates' own sub-branches go: each copy of a level stands alone.
    for (auto& node : m_nodeTemplates) clearList(IXPSEElement(node.get()), "b_SubnodesBin");

    // With the copies made, the samples go from the document node, or they would be written as
    // part of the map.
    clearList(m_documentElement, "b_ExternalObjectsListBin");
    clearList(m_documentElement, "b_SubnodesBin");
    const QByteArray documentGuid = guidFor(m_document.uniqueId());
    // The new GUID goes in across the whole working tree, so owner properties that name the
    // document node follow. The templates copied earlier are not reached; instance sets their
    // owner when they are used.
    replaceGuids(m_working, {{m_documentElement.attributeBytes("guid").value_or(QByteArray()), documentGuid}});

    const auto style = m_context.styleForReading(&m_document);
    setProperty(documentObject, "b_DocumentSize", number(std::round(w)) + ", " + number(std::round(h)));
    setProperty(documentObject, "l_ZoomFactor", "100");
    setProperty(m_documentElement, "l_DocCenterX", number(w * 0.5));
    setProperty(m_documentElement, "l_DocCenterY", number(h * 0.5));
    setProperty(m_documentElement, "c_WordWrapText", "1");
    setProperty(m_documentElement, "l_HorizontalGap", number(style ? style->value(IXStyle::DocumentGapHorizontal) : 0));
    setProperty(m_documentElement, "l_VerticalGap", number(style ? style->value(IXStyle::DocumentGapVertical) : 0));
    setProperty(m_documentElement, "l_MinNodeWidth", number(style ? style->value(IXStyle::DocumentBranchMinLength) : 0));
    setProperty(m_documentElement, "l_DocBGColor", IXPSEValueText::color(style ? style->value(IXStyle::DocumentPageColor) : PLColor()));

    collect();
    // The document's lists take the root branches and the floating objects without a branch. They
    // have to be complete before the document node is written below.
    for (const auto& root : m_document.rootBranches()) appendEntry(m_documentElement, "b_SubnodesBin", guidFor(root->uniqueId()));
    for (IXPictureNode* picture : m_freePictures)
        appendEntry(m_documentElement, "b_ExternalObjectsListBin", guidFor(picture->uniqueId()));
    for (IXCommentNode* comment : m_freeComments)
        appendEntry(m_documentElement, "b_ExternalObjectsListBin", guidFor(comment->uniqueId()));

    // The document object, the document node and what the template keeps inside it, then the
    // branches, then the floating comments of no branch.
    if (!m_stream.writeObject(documentObject, error) || !writeTree(m_documentElement, error)) return false;
    if (!writeBranches(error)) return false;
    return writeFloating(nullptr, documentGuid, error);
}

}  // namespace

std::optional<QByteArray> IXPSEWriter::pseData(IXLayoutContext* callerContext, QVariantMap* foldersInfo,
                                               PLError* error)
{
    PL_ASSERT_PARAM(callerContext, "layoutContext");
    IXDocumentNode* document = callerContext->documentNode();
    PL_ASSERT_PARAM(document, "layoutContext.documentNode");
    const IXPSEElement kept = IXPSETemplates::templateDocument(foldersInfo != nullptr, error);
    if (!kept) return std::nullopt;
    // The writer removes the samples and changes GUIDs, so it gets a copy, and the template
    // document stays unchanged.
    const IXPSEElement::Tree working = kept.copy();

    const std::shared_ptr<IXLayoutNode> layout = document->layoutForName(IXLayoutMindMapName);
    // A separate context keeps this layout apart from the caller's. It holds a plain pointer to
    // the layout, so the shared pointer above has to live as long as the context is used.
    IXLayoutContext context(callerContext->controller(), layout.get(), nullptr);
    // Set ahead of performLayout, so that the cells whose rectangles are written come from the
    // compatible layout.
    context.setWindowsCompatibleLayout(true);
    context.performLayout();
    Writer writer(context, *document, IXPSEElement(working.get()), foldersInfo);
    bool written = false;
    try {
        written = writer.write(error);
    } catch (...) {
        // The context is invalidated on this path as well as on the normal one, and the exception
        // then goes on to the caller.
        context.invalidate();
        throw;
    }
    context.invalidate();
    // A failed write may have left part of the objects in the stream, so it is not handed out.
    if (!written) return std::nullopt;
    return writer.stream();
}
