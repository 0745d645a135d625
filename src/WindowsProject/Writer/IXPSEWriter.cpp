/*
 * Lays a mind map out afresh and writes it as the object stream of a Windows project file. pseData
 * copies the template document, runs a layout of its own in the Windows-compatible mode and hands
 * both to a Writer, whose write cuts element templates out of the copy, collects the cross-links
 * and then streams the document, its branches and the floating objects. Branches, references and
 * floating objects are renamed template copies, filled from the node, its style and its layout
 * cell. Objects name each other by GUID, so a node must get the same GUID wherever it is
 * mentioned.
 */
#include "WindowsProject/Writer/IXPSEWriter.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXConnectionNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXLayoutNode.h"
#include "DocumentModel/IXPictureNode.h"
#include "DocumentModel/IXReferenceNode.h"
#include "DocumentModel/IXStyleAttribute.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentModel/IXTargetValue.h"
#include "MapLayout/IXBranchCell.h"
#include "MapLayout/IXIconsCell.h"
#include "MapLayout/IXLayoutContext.h"
#include "MapLayout/IXPictureCell.h"
#include "MapLayout/IXTextCell.h"
#include "Platform/Core/PLAssert.h"
#include "Platform/Core/PLLog.h"
#include "Platform/Text/PLRTFWriter.h"
#include "WindowsProject/Codec/IXPSEStreamWriter.h"
#include "WindowsProject/Codec/IXPSEText.h"
#include "WindowsProject/Model/IXWINDateTimeCreation.h"
#include "WindowsProject/Writer/IXPSEElement.h"
#include "WindowsProject/Writer/IXPSEElementEdits.h"
#include "WindowsProject/Writer/IXPSEFileHandleWriter.h"
#include "WindowsProject/Writer/IXPSETemplates.h"
#include "WindowsProject/Writer/IXPSEValueText.h"

#include <QElapsedTimer>
#include <QHash>
#include <QRandomGenerator>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include <cmath>

namespace {

using Edits = IXPSEElementEdits;

QByteArray number(double value)
{
    return QByteArray::number(IXPSEValueText::saturated(value));
}

// A web link's whole address as the map stores it: it may hold any address ("mailto:",
// "file:", "news:" ...), whose value would lose its scheme, and a web target resolves to a
// URL, not a text; the stored form keeps every character the user gave it.
QString webAddress(const IXReferenceNode& reference)
{
    return reference.targetRef();
}

// One run over one document: write is called once, and stream after it has succeeded. The context,
// the document, the working tree and the progress callback are borrowed and must outlive the
// writer; the templates it cuts out of the working tree are copies it owns.
class Writer {
public:
    Writer(IXLayoutContext& context, IXDocumentNode& document, IXPSEElement working, QVariantMap* folders,
           const UTProgress& progress, const QString& label)
        : m_context(context)
        , m_document(document)
        , m_working(working)
        , m_files(folders)
        , m_progress(progress)
        , m_label(label)
    {
        // One random 64-bit number per writer forms the first half of its fresh GUIDs. Padding to
        // 16 digits matters, since freshGuid copies exactly 16 bytes: a value such as 0x1F becomes
        // 14 zeros and "1F".
        const QRandomGenerator64 random = QRandomGenerator64::securelySeeded();
        m_guidBase = QByteArray::number(QRandomGenerator64(random).generate(), 16).rightJustified(16, '0').toUpper();
    }

    bool write(PLError* error);
    QByteArray stream() { return m_stream.finish(); }

private:
    // The base and the counter's 16 upper-case hexadecimal digits.
    QByteArray freshGuid()
    {
        QByteArray guid(32, Qt::Uninitialized);
        char* digits = guid.data();
        std::copy_n(m_guidBase.constData(), 16, digits);
        quint64 counter = ++m_counter;
        // Fills the second half from the right, four bits at a time, so the counter 26 ends in
        // "1A" after 14 zeros. The counter only grows, which keeps the fresh GUIDs of one writer
        // distinct.
        for (int i = 31; i >= 16; --i, counter >>= 4) digits[i] = "0123456789ABCDEF"[counter & 0xF];
        return guid;
    }
    // The node's id as a GUID text; an id that is not one gets a fresh GUID, kept for it.
    QByteArray guidFor(const QString& id)
    {
        const QByteArray bytes = id.toLatin1();
        // A usable id is returned as it stands, without being stored. Any other id is looked up in
        // m_mappedIds, so a list entry made for a node before its object exists names the same
        // GUID as the object written later.
        if (id.size() >= 32 && IXPSEText::guidRecord(bytes)) return bytes;
        auto it = m_mappedIds.constFind(id);
        if (it == m_mappedIds.cend()) it = m_mappedIds.insert(id, freshGuid());
        return *it;
    }
    // A copy of the template with fresh GUIDs inside (a GUID for each object inside it, taken
    // in the objects' order), its own GUID given and its owner set. Every "guid" attribute that
    // names the template or an object inside it is renamed, by the template's plan.
    IXPSEElement::Tree instance(const IXPSEElement& templateElement, const QByteArray& guid, const QByteArray& owner)
    {
        const GuidPlan& plan = guidPlan(templateElement);
        // The plan relies on copy listing the new nodes in the same order each time, so that a
        // rename finds its node and attribute by index alone, without comparing texts. This holds
        // as long as the template is not changed after its plan was made.
        std::vector<IXPSEElement::Node*> made;
        made.reserve(plan.nodes);
        IXPSEElement::Tree copy = templateElement.copy(&made);
        std::vector<QByteArray> fresh(plan.objects);
        for (QByteArray& object : fresh) object = freshGuid();
        for (const GuidPlan::Rename& rename : plan.renames)
            made[rename.node]->attributes[rename.attribute].second = rename.object < 0 ? guid : fresh[rename.object];
        IXPSEElement root(copy.get());
        if (IXPSEElement ownerProperty = root.firstChildElement("b_Owner")) ownerProperty.setAttribute("guid", owner);
        return copy;
    }
    // Where a template's copies take their GUIDs: by the place of each node in a copy.
    struct GuidPlan {
        struct Rename {
            std::size_t node;
            std::size_t attribute;
            int object;  // the object's place inside the template, or -1 for the template itself
        };
        std::size_t nodes = 0;
        std::size_t objects = 0;
        std::vector<Rename> renames;
    };
    // Works out the renames for a template once and keeps them under the address of its root node;
    // later instances only replay them. The template must therefore stay alive at that address, as
    // the member templates do. The returned reference stays valid when more plans are added, since
    // unordered_map does not move its elements.
    const GuidPlan& guidPlan(const IXPSEElement& templateElement)
    {
        auto it = m_guidPlans.find(templateElement.node());
        if (it != m_guidPlans.end()) return it->second;
        GuidPlan plan;
        // The template itself, then the objects inside it; a later one of the same GUID wins.
        QHash<QByteArray, int> places;
        places.insert(templateElement.attributeBytes("guid").value_or(QByteArray()), -1);
        const QList<IXPSEElement> objects = Edits::objectsInside(templateElement);
        for (qsizetype i = 0; i < objects.size(); ++i)
            places.insert(objects[i].attributeBytes("guid").value_or(QByteArray()), int(i));
        plan.objects = std::size_t(objects.size());
        std::vector<IXPSEElement::Node*> made;
        // A throwaway copy is made to number the nodes the way instance will see them; its
        // attributes still hold the template's GUIDs, which are looked up in places. A GUID found
        // there is renamed, one from outside the template stays as it is.
        const IXPSEElement::Tree sample = templateElement.copy(&made);
        plan.nodes = made.size();
        for (std::size_t n = 0; n < made.size(); ++n) {
            const auto& attributes = made[n]->attributes;
            // The first "guid" attribute, the one an element's GUID is read from.
            for (std::size_t a = 0; a < attributes.size(); ++a) {
                if (attributes[a].first != "guid") continue;
                const auto place = places.constFind(attributes[a].second);
                if (place != places.cend()) plan.renames.push_back({n, a, *place});
                break;
            }
        }
        return m_guidPlans.emplace(templateElement.node(), std::move(plan)).first->second;
    }
    // The cell's rectangle on the Windows page: y downwards from the canvas's top.
    PLRect windowsRect(IXLayoutCell* cell)
    {
        if (!cell) return PLRect();
        const PLRect r = m_context.coordinates().convertRectFromCell(cell->bounds(), cell);
        // The layout's y grows upwards, so the top on the page is the canvas's upper edge minus
        // the cell's upper edge. With a canvas from x -100, y -50 and 400 high, a cell at x 0, y
        // 20 and 30 high gets x 100 and y -50 + 400 - 50 = 300.
        return PLRect(r.minX() - m_canvas.minX(), m_canvas.minY() + m_canvas.size.height - (r.minY() + r.size.height),
                      r.size.width, r.size.height);
    }
    // Reports the branches written so far when the last report is ReportInterval old (or when
    // asked to); false, with the cancelled error, when the callback says stop.
    bool report(PLError* error, bool now = false)
    {
        // The timer is invalid until the first report, so the first call goes through at once.
        // Without a callback nothing can cancel the writing.
        if (!m_progress || (!now && m_sinceReport.isValid() && m_sinceReport.elapsed() < IXPSEWriter::ReportInterval))
            return true;
        m_sinceReport.start();
        if (UTProgressReport::report(m_progress, m_label,
                                     m_branchCount ? double(m_branchesWritten) / m_branchCount : 0))
            return true;
        PLSetError(error, UTProgressReport::cancelledError());
        return false;
    }
    // Room for the stream as the branches written so far promise it (a large stream is then
    // not copied as it grows); nothing past MaximumEstimate, where growing takes over.
    static constexpr qsizetype EstimateAfter = 1000;
    static constexpr qsizetype MaximumEstimate = qsizetype(1) << 30;
    void reserveEstimate()
    {
        // The average size per branch so far times the number of all branches, plus a tenth. If
        // 1000 branches took 2,000,000 bytes and the document has 5000, the estimate is 11,000,000
        // bytes. The division needs at least one branch written, which the call in writeBranches
        // ensures.
        const double estimate = double(m_stream.size()) / double(m_branchesWritten) * double(m_branchCount) * 1.1;
        if (estimate < double(MaximumEstimate)) m_stream.reserve(qsizetype(estimate));
    }
    bool writeTree(const IXPSEElement& root, PLError* error);
    bool writeBranches(PLError* error);
    IXPSEElement::Tree branchElement(IXBranchNode& branch, const QByteArray& owner);
    IXPSEElement::Tree referenceElement(IXReferenceNode& reference, IXBranchNode& branch);
    IXPSEElement::Tree commentElement(IXCommentNode& comment, const QByteArray& owner);
    IXPSEElement::Tree pictureElement(IXPictureNode& picture, const QByteArray& owner);
    void fillPicture(IXPSEElement view, IXPictureNode& picture, IXLayoutCell* cell);
    void writeTimeInfo(IXPSEElement element, IXBranchNode& branch);
    void fillFileHandle(IXPSEElement handle, IXReferenceNode& reference) { m_files.fill(handle, reference); }
    bool writeFloating(const IXNode* at, const QByteArray& owner, PLError* error);
    bool writesReference(IXReferenceNode& reference) const;
    void collect();

    IXLayoutContext& m_context;
    IXDocumentNode& m_document;
    IXPSEElement m_working;
    IXPSEElement m_documentElement;
    IXPSEElement::Tree m_nodeTemplates[4];
    IXPSEElement::Tree m_commentTemplate, m_pictureTemplate, m_connectionTemplate, m_linkWebTemplate,
        m_linkMailTemplate, m_linkFileTemplate, m_linkFolderTemplate, m_attachmentTemplate, m_textNoteTemplate;
    IXPSEFileHandleWriter m_files;
    const UTProgress& m_progress;
    const QString m_label;
    QElapsedTimer m_sinceReport;
    qsizetype m_branchCount = 0;
    qsizetype m_branchesWritten = 0;
    PLRect m_canvas;
    IXPSEStreamWriter m_stream;
    QByteArray m_guidBase;
    quint64 m_counter = 0;
    QHash<QString, QByteArray> m_mappedIds;
    std::unordered_map<const IXPSEElement::Node*, GuidPlan> m_guidPlans;
    // Known up front: the CRelationLink of each connection with a target, the links that end
    // at each branch, and the floating comments tied to each branch.
    QHash<const IXNode*, QByteArray> m_relationOf;
    QHash<const IXNode*, QList<QByteArray>> m_linkersAt;
    QHash<const IXNode*, QList<IXCommentNode*>> m_commentsAt;
    QHash<const IXNode*, QList<IXPictureNode*>> m_picturesAt;
    // Floating objects whose target is missing or no branch of this document; they hang on the
    // document node.
    QList<IXCommentNode*> m_freeComments;
    QList<IXPictureNode*> m_freePictures;
};

// Writes an element and then, one by one, the objects inside it. Progress is reported after the
// whole tree, so false means a failed write or a cancelled run; callers just pass it on.
bool Writer::writeTree(const IXPSEElement& root, PLError* error)
{
    if (!m_stream.writeObject(root, error)) return false;
    for (const IXPSEElement& object : Edits::objectsInside(root))
        if (!m_stream.writeObject(object, error)) return false;
    return report(error);
}

// Walks the whole map before anything is written, because a branch lists the relations that end at
// it and the floating objects tied to it, while the connection itself may belong to a branch that
// comes much later. Each connection with a live target gets its relation GUID here, and both ends
// later read that same value.
void Writer::collect()
{
    std::vector<IXBranchNode*> pending;
    for (const auto& root : m_document.rootBranches()) pending.push_back(static_cast<IXBranchNode*>(root.get()));
    while (!pending.empty()) {
        IXBranchNode* branch = pending.back();
        pending.pop_back();
        ++m_branchCount;
        for (const auto& connection : branch->connections()) {
            const std::shared_ptr<IXNode> target = connection->targetNode();
            // A target that is gone or is no branch of this document gets no relation;
            // referenceElement finds none in m_relationOf and writes the connection without an
            // end.
            if (!target || !m_document.branchForId(target->uniqueId())) continue;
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
        if (target && m_document.branchForId(target->uniqueId()))
            m_picturesAt[target.get()].append(picture);
        else
            m_freePictures.append(picture);
    }
    for (const auto& node : m_document.comments()) {
        auto* comment = dynamic_cast<IXCommentNode*>(node.get());
        if (!comment) continue;
        const std::shared_ptr<IXNode> target = comment->floatingTargetNode();
        if (target && m_document.branchForId(target->uniqueId()))
            m_commentsAt[target.get()].append(comment);
        else
            m_freeComments.append(comment);
    }
}

// Both branchElement, which lists a branch's references, and writeBranches, which writes them, ask
// this, so that the list names no reference that is skipped. Links pass only with a subtype from 0
// to SubtypeFlash.
bool Writer::writesReference(IXReferenceNode& reference) const
{
    switch (reference.type()) {
    case IXReferenceNode::TypeComment:
    case IXReferenceNode::TypeConnection:
        return true;
    case IXReferenceNode::TypeLink:
        return reference.subtype() >= 0 && reference.subtype() <= IXReferenceNode::SubtypeFlash;
    default:
        return false;
    }
}

// Builds a branch from the template of its level in four moves: parts the branch does not use are
// removed, the remaining views take text, style and rectangles, the frame and line views are
// renamed to the classes of their types, and the lists are filled with the GUIDs of objects that
// are written after it. A missing style or cell does not stop it; default colours, fonts and
// rectangles take their place.
IXPSEElement::Tree Writer::branchElement(IXBranchNode& branch, const QByteArray& owner)
{
    const int level = std::clamp(branch.level(), 0, 3);
    const bool root = level == 0;
    IXPSEElement::Tree tree = instance(IXPSEElement(m_nodeTemplates[level].get()), guidFor(branch.uniqueId()), owner);
    IXPSEElement element(tree.get());
    // An index of the copy's objects by GUID, which named uses below to follow a property to the
    // view it names. It is taken after instance has renamed them, so its keys match the copy's own
    // references.
    QHash<QByteArray, IXPSEElement> objects;
    for (const IXPSEElement& object : Edits::objectsInside(element))
        objects.insert(object.attributeBytes("guid").value_or(QByteArray()), object);
    for (const char* list : {"b_ExternalObjectsListBin", "b_LinkerObjectListBin", "b_ResourceListBin"})
        Edits::clearList(element, list);

    const std::shared_ptr<const IXStyleNode> style = m_context.styleForReading(&branch);
    IXBranchCell* cell = m_context.cells().branchCellForNode(&branch);

    if (const auto& comment = branch.comment()) {
        IXPSEElement note = Edits::child(element, "CTextNote", "CTextNote");
        Edits::setProperty(note, "s_NoteText", comment->title().toUtf8());
        const auto commentStyle = m_context.styleForReading(comment.get());
        Edits::setProperty(
            note, "b_NoteOffset",
            IXPSEValueText::point(commentStyle ? commentStyle->value(IXStyle::FloatingTargetOffset) : PLPoint()));
    } else {
        Edits::removeProperty(element, "b_CTextNote");
    }
    IXPSEElement imageView = Edits::child(element, "CImageView", "no image element");
    float pictureWidth = 0;
    if (const auto& picture = branch.picture()) {
        IXLayoutCell* pictureCell = cell ? static_cast<IXLayoutCell*>(cell->pictureCell()) : nullptr;
        if (pictureCell) pictureWidth = pictureCell->bounds().size.width;
        fillPicture(imageView, *picture, pictureCell);
    } else {
        Edits::removeView(element, imageView);
    }
    if (!root) {
        IXPSEElement icons = Edits::child(element, "CIconView", "invalid object guid");
        if (branch.icons().isEmpty()) {
            Edits::removeView(element, icons);
        } else {
            QByteArray names;
            // Icons "flag" and "star" give "flag.png;star.png;", each name closed by its own
            // semicolon.
            for (const QString& icon : branch.icons()) names += icon.toUtf8() + ".png;";
            Edits::setProperty(icons, "s_Icons", names);
            Edits::setProperty(
                icons, "b_BoundingRect",
                IXPSEValueText::rect(windowsRect(cell ? static_cast<IXLayoutCell*>(cell->iconsCell()) : nullptr)));
        }
    }
    IXPSEElement title = Edits::child(element, "CTextView", "CTextView");
    Edits::setProperty(title, "s_Text", branch.title().toUtf8());
    Edits::setProperty(title, "s_FontInfo",
                       IXPSEValueText::font(style ? style->font(IXStyle::BranchText) : std::nullopt));
    Edits::setProperty(title, "l_TextColorValue",
                       IXPSEValueText::color(style ? style->value(IXStyle::BranchTextColor) : PLColor()));
    Edits::setProperty(title, "l_BGColorValue",
                       IXPSEValueText::color(style ? style->value(IXStyle::BranchTextBackgroundColor) : PLColor()));
    Edits::setProperty(
        title, "l_Align",
        QByteArray::number(IXPSEValueText::alignment(style ? style->value(IXStyle::BranchTextAlignment) : 0)));
    IXLayoutCell* titleCell = cell ? static_cast<IXLayoutCell*>(cell->titleCell()) : nullptr;
    const PLRect titleRect = windowsRect(titleCell);
    Edits::setProperty(title, "b_BoundingRect", IXPSEValueText::rect(titleRect));
    Edits::setProperty(title, "c_DoWordWrap", "0");

    PLRect frame = windowsRect(cell);
    // The root's frame moves up by half its height, rounded down: a frame 41 high at y 300 goes to
    // 280. This comes before bounds is made, because the element and its base view both take that
    // text.
    if (root) frame.origin.y -= std::floor(frame.size.height * 0.5f);
    const QByteArray bounds = IXPSEValueText::rect(frame);
    Edits::setProperty(element, "b_BoundingRect", bounds);
    IXPSEElement container = Edits::child(element, "CContainerItem", "CContainerItem not found");
    Edits::setProperty(container, "b_BoundingRect", "0,0,0,0");
    Edits::setProperty(container, "l_MaxHeight", number(frame.size.height));
    // Wide enough for the wider of picture and title: 120 and 80 give 120. A branch with no
    // picture leaves pictureWidth at 0, so the title decides.
    Edits::setProperty(container, "l_MaxWidth", number(std::max(pictureWidth, titleRect.size.width)));

    // Follows a property of the branch to the view whose GUID it holds. The lookup goes by GUID,
    // so it does not depend on the element names, which are replaced below.
    const auto named = [&](QByteArrayView property, const char* assertion) {
        const IXPSEElement reference = element.firstChildElement(property);
        const auto guid = reference ? reference.attributeBytes("guid") : std::nullopt;
        const IXPSEElement found = guid ? objects.value(*guid) : IXPSEElement();
        if (!found) PLAssertionFailed(assertion);
        return found;
    };
    IXPSEElement base = named("b_BaseView", "BaseView not found");
    Edits::setProperty(base, "b_BoundingRect", bounds);
    const PLColor frameLine = style ? style->value(IXStyle::BranchFrameLineColor) : PLColor();
    Edits::setProperty(base, "l_LineColor", IXPSEValueText::color(frameLine), "color");
    Edits::setProperty(base, "l_BorderRoundness", number(style ? style->value(IXStyle::BranchFrameLineRoundness) : 0),
                       "int32");
    Edits::setProperty(base, "l_BGColorValue",
                       IXPSEValueText::color(style ? style->value(IXStyle::BranchFrameFillColor) : PLColor()), "color");
    Edits::setProperty(base, "l_BGColorValue1",
                       IXPSEValueText::color(style ? style->value(IXStyle::BranchFrameFillAltColor) : PLColor()),
                       "color");
    // The element name is the class of the view. A sub-branch whose frame line is fully
    // transparent becomes "SubNodeMM" whatever its frame type; a root keeps the class of its type
    // even then, and a missing style counts as type 0.
    base.setName(!root && frameLine.alpha() == 0
                     ? "SubNodeMM"
                     : IXPSEValueText::frameName(style ? style->value(IXStyle::BranchFrameType) : 0, root));
    if (!root) {
        IXPSEElement line = named("b_BranchView", "BranchView not found");
        Edits::setProperty(line, "b_BoundingRect", "0,0,0,0");
        Edits::setProperty(line, "b_StartPnt", "0,0");
        Edits::setProperty(line, "b_EndPnt", "0,0");
        Edits::setProperty(line, "l_BranchColorValue",
                           IXPSEValueText::color(style ? style->value(IXStyle::BranchLineColor) : PLColor()), "color");
        // For a type without a class of its own lineName gives null, and the copy keeps the
        // template's element name.
        if (const char* name = IXPSEValueText::lineName(style ? style->value(IXStyle::BranchLineType) : 0))
            line.setName(name);
    }

    writeTimeInfo(element, branch);

    // The lists the later elements fill.
    for (const auto& sub : branch.branches()) Edits::appendEntry(element, "b_SubnodesBin", guidFor(sub->uniqueId()));
    for (const auto& reference : branch.allReferences())
        if (writesReference(*reference))
            Edits::appendEntry(element, "b_ResourceListBin", guidFor(reference->uniqueId()));
    for (IXPictureNode* picture : m_picturesAt.value(&branch))
        Edits::appendEntry(element, "b_ExternalObjectsListBin", guidFor(picture->uniqueId()));
    for (IXCommentNode* comment : m_commentsAt.value(&branch))
        Edits::appendEntry(element, "b_ExternalObjectsListBin", guidFor(comment->uniqueId()));
    for (const QByteArray& relation : m_linkersAt.value(&branch))
        Edits::appendEntry(element, "b_LinkerObjectListBin", relation);
    return tree;
}

// The branch's begin and end as a time information object of its own, which the branch names;
// dates on the year scale only, as the project is written on the standard time scale.
void Writer::writeTimeInfo(IXPSEElement element, IXBranchNode& branch)
{
    const auto windowsTime = [](const std::optional<UTDateTime>& date) {
        return date ? IXWINDateTimeCreation::windowsStdTimeWithDateTime(*date) : std::nullopt;
    };
    const auto begin = windowsTime(branch.beginDate());
    const auto end = windowsTime(branch.endDate());
    // With neither date the branch gets no b_TimeInfo property from here; with one, only that
    // side's time and resolution are set.
    if (!begin && !end) return;
    const QByteArray guid = freshGuid();
    Edits::setProperty(element, "b_TimeInfo", guid, "guid");
    IXPSEElement timeInfo = element.addChildElement("CTimeInfo");
    timeInfo.setAttribute("guid", guid);
    Edits::setProperty(timeInfo, "b_Owner", element.attributeBytes("guid").value_or(QByteArray()), "guid");
    // 17 significant digits are enough to read the same double back.
    const auto seconds = [](double value) { return QByteArray::number(value, 'g', 17); };
    if (begin) {
        Edits::setProperty(timeInfo, "d_StartTime", seconds(begin->time.getTime()), "float64");
        Edits::setProperty(timeInfo, "l_StartFormatResolution", QByteArray::number(begin->resolution), "int32");
    }
    if (end) {
        Edits::setProperty(timeInfo, "d_EndTime", seconds(end->time.getTime()), "float64");
        Edits::setProperty(timeInfo, "l_EndFormatResolution", QByteArray::number(end->resolution), "int32");
    }
}

// Picks a template by the reference's type, and for links by subtype, and returns as soon as one
// case is done. The cases are a text note, a connection, an attachment (SubtypeText and up), a
// file or folder link, and last web, mail and empty links. In each the result is owned by the
// branch and carries the reference's GUID, the one branchElement listed.
IXPSEElement::Tree Writer::referenceElement(IXReferenceNode& reference, IXBranchNode& branch)
{
    const QByteArray guid = guidFor(reference.uniqueId());
    const QByteArray owner = guidFor(branch.uniqueId());
    IXPSEElement::Tree tree;
    if (reference.type() == IXReferenceNode::TypeComment) {
        tree = instance(IXPSEElement(m_textNoteTemplate.get()), guid, owner);
        IXPSEElement element(tree.get());
        Edits::setProperty(element, "s_Text", reference.title().toUtf8());
        auto* note = dynamic_cast<IXCommentNode*>(&reference);
        const QByteArray rtf = note ? PLRTFWriter::write(note->text()) : QByteArray();
        Edits::setBytes(element, "b_TerText", {});
        Edits::setBytes(element, "b_TerRtfText", rtf);
        // Works on a copy, so b_TerRtfText keeps the text as PLRTFWriter made it. Here the line
        // break between a semicolon and a closing brace is taken out, which leaves ";}".
        Edits::setProperty(element, "s_ObjectRtfText", QByteArray(rtf).replace(";\n}", ";}"), "string");
        return tree;
    }
    if (reference.type() == IXReferenceNode::TypeConnection) {
        tree = instance(IXPSEElement(m_connectionTemplate.get()), guid, owner);
        IXPSEElement element(tree.get());
        Edits::setProperty(element, "s_Text", reference.title().toUtf8());
        IXPSEElement link = Edits::child(element, "CRelationLink", "CRelationLink");
        const auto style = m_context.styleForReading(&reference);
        Edits::setProperty(link, "l_LineColor",
                           IXPSEValueText::color(style ? style->value(IXStyle::ConnectionColor) : PLColor()));
        Edits::setProperty(link, "l_HoverColor",
                           IXPSEValueText::color(style ? style->value(IXStyle::ConnectionHoverColor) : PLColor()));
        Edits::setProperty(link, "l_LineWidth",
                           number(std::ceil(style ? style->value(IXStyle::ConnectionLineWidth) : 1)));
        Edits::setProperty(link, "b_BoundingRect", "0, 0, 0, 0");
        const QByteArray relation = m_relationOf.value(&reference);
        auto* connection = static_cast<IXConnectionNode*>(&reference);
        const std::shared_ptr<IXNode> target = relation.isEmpty() ? nullptr : connection->targetNode();
        if (target) {
            // The relation object takes the GUID its target's list already names.
            QHash<QByteArray, QByteArray> renamed {{link.attributeBytes("guid").value_or(QByteArray()), relation}};
            // Done over the whole element, so the link object and whatever names it inside the
            // element change together. Renaming only the object would leave the element pointing
            // at a GUID that no longer exists.
            Edits::replaceGuids(element, renamed);
            const auto centre = [&](IXNode* node) {
                IXLayoutCell* cell = m_context.cells().branchCellForNode(node);
                if (!cell) return PLPoint();
                const PLRect r = m_context.coordinates().convertRectFromCell(cell->bounds(), cell);
                return PLPoint(r.minX() + r.size.width / 2, r.minY() + r.size.height / 2);
            };
            Edits::setProperty(link, "b_LinkTarget", guidFor(target->uniqueId()));
            Edits::setProperty(link, "b_LinkTargetOID", guidFor(target->uniqueId()));
            Edits::setProperty(link, "b_StartPnt", IXPSEValueText::point(centre(&branch)));
            Edits::setProperty(link, "b_EndPnt", IXPSEValueText::point(centre(target.get())));
            const PLPoint o1 = style ? style->value(IXStyle::ConnectionOffset1) : PLPoint();
            const PLPoint o2 = style ? style->value(IXStyle::ConnectionOffset2) : PLPoint();
            // Each offset is stretched by half: (40, -20) is written as "60, -30".
            Edits::setProperty(link, "b_BezierPnt1", IXPSEValueText::point(PLPoint(o1.x * 1.5f, o1.y * 1.5f)));
            Edits::setProperty(link, "b_BezierPnt2", IXPSEValueText::point(PLPoint(o2.x * 1.5f, o2.y * 1.5f)));
        } else {
            Edits::setProperty(link, "b_LinkTarget", {});
            Edits::setProperty(link, "b_LinkTargetOID", {});
            for (const char* point : {"b_StartPnt", "b_EndPnt", "b_BezierPnt1", "b_BezierPnt2"})
                Edits::setProperty(link, point, "0, 0");
        }
        return tree;
    }
    const int subtype = reference.subtype();
    // The names follow the subtypes in their order from SubtypeText on, and the index is the
    // subtype minus SubtypeText, so a subtype added between them needs its name at the same place.
    if (subtype >= IXReferenceNode::SubtypeText) {
        static const char* const names[]
            = {"CTextDocObjectRes", "CImageObjectRes", "CVideoObjectRes", "CSoundObjectRes", "CFlashObjectRes"};
        tree = instance(IXPSEElement(m_attachmentTemplate.get()), guid, owner);
        IXPSEElement element(tree.get());
        Edits::removeProperty(element, "b_LinkObject");
        // A picture attachment's related link: written as a link of its own, whose link
        // object (the property and the object it names) this element takes.
        if (subtype == IXReferenceNode::SubtypePicture && reference.relatedLink()) {
            // Built in full, with a GUID of its own, only to borrow its link object; the rest is
            // dropped with related, which must live until moveLinkObject is done.
            const IXPSEElement::Tree related = referenceElement(*reference.relatedLink(), branch);
            const IXPSEElement relatedElement(related.get());
            const IXPSEElement property = relatedElement.lastChildElement("b_LinkObject");
            const std::optional<QByteArray> linkGuid = property ? property.attributeBytes("guid") : std::nullopt;
            // A related link without a target has no link object: the attachment keeps none
            // rather than failing the whole file.
            if (!linkGuid)
                PLLog::write(
                    QStringLiteral("Windows project file: no link for picture attachment %1").arg(reference.title()));
            if (linkGuid) Edits::moveLinkObject(relatedElement, *linkGuid, element);
        }
        fillFileHandle(Edits::child(element, "CFileHandle", "no file handle for attachment"), reference);
        element.setName(names[subtype - IXReferenceNode::SubtypeText]);
        Edits::setProperty(element, "s_Text", reference.title().toUtf8());
        return tree;
    }
    if (subtype == IXReferenceNode::SubtypeFolder || subtype == IXReferenceNode::SubtypeFile) {
        tree = instance(IXPSEElement(subtype == IXReferenceNode::SubtypeFolder ? m_linkFolderTemplate.get()
                                                                               : m_linkFileTemplate.get()),
                        guid, owner);
        IXPSEElement element(tree.get());
        const IXPSEElement link = Edits::child(element, "CFileLink", "no file link for attachment");
        fillFileHandle(Edits::child(link, "CFileHandle", "no file handle for attachment"), reference);
        element.setName(reference.htmlShowAsButton() ? "CButtonObjectRes" : "CTextObjectRes");
        Edits::setProperty(element, "s_Text", reference.title().toUtf8());
        return tree;
    }
    // Links without files: web, mail and none.
    tree = instance(
        IXPSEElement(subtype == IXReferenceNode::SubtypeWeb ? m_linkWebTemplate.get() : m_linkMailTemplate.get()), guid,
        owner);
    // The mail template also serves links of no kind, whose b_LinkObject is then removed so that
    // the element does not name the template's sample link.
    IXPSEElement element(tree.get());
    if (subtype == IXReferenceNode::SubtypeWeb)
        Edits::setProperty(Edits::child(element, "CUrlLink", "no url link for attachment"), "s_UrlPath",
                           webAddress(reference).toUtf8());
    else if (subtype == IXReferenceNode::SubtypeMail)
        Edits::setProperty(Edits::child(element, "CMailLink", "no mail link for attachment"), "s_AddressPath",
                           reference.targetValue().text().toUtf8());
    else
        Edits::removeProperty(element, "b_LinkObject");
    element.setName(reference.htmlShowAsButton() ? "CButtonObjectRes" : "CTextObjectRes");
    Edits::setProperty(element, "s_Text", reference.title().toUtf8());
    return tree;
}

// Makes a floating comment; owner is the GUID of the branch it is tied to, or of the document node
// for a free one. Without a style, widths count as 1 and the alignment as 0.
IXPSEElement::Tree Writer::commentElement(IXCommentNode& comment, const QByteArray& owner)
{
    IXPSEElement::Tree tree = instance(IXPSEElement(m_commentTemplate.get()), guidFor(comment.uniqueId()), owner);
    IXPSEElement element(tree.get());
    const auto style = m_context.styleForReading(&comment);
    Edits::setProperty(element, "s_Text", comment.title().toUtf8());
    Edits::setProperty(element, "b_BoundingRect",
                       IXPSEValueText::rect(windowsRect(m_context.cells().cellForNode(&comment))));
    Edits::setProperty(element, "s_FontInfo",
                       IXPSEValueText::font(style ? style->font(IXStyle::FloatingText) : std::nullopt));
    Edits::setProperty(element, "l_TextColorValue",
                       IXPSEValueText::color(style ? style->value(IXStyle::FloatingTextColor) : PLColor()));
    Edits::setProperty(element, "l_BGColorValue",
                       IXPSEValueText::color(style ? style->value(IXStyle::FloatingFrameBackgroundColor) : PLColor()));
    Edits::setProperty(
        element, "l_Align",
        QByteArray::number(IXPSEValueText::alignment(style ? style->value(IXStyle::FloatingTextAlignment) : 0)));
    Edits::setProperty(element, "c_DoWordWrap", "0");
    Edits::setProperty(element, "l_FrameColor",
                       IXPSEValueText::color(style ? style->value(IXStyle::FloatingFrameColor) : PLColor()));
    // Rounded up before number cuts the fraction, so a thin frame is not lost: 0.25 becomes 1,
    // while a width of 0 stays 0.
    Edits::setProperty(element, "l_FrameWidth",
                       number(std::ceil(style ? style->value(IXStyle::FloatingFrameWidth) : 1)));
    Edits::setProperty(element, "l_LineColor",
                       IXPSEValueText::color(style ? style->value(IXStyle::FloatingLineColor) : PLColor()));
    Edits::setProperty(element, "l_LineWidth", number(std::ceil(style ? style->value(IXStyle::FloatingLineWidth) : 1)));
    return tree;
}

// Fills the view for both uses of a picture: the image view inside a branch and the floating
// picture, which is such a view itself. cell may be null; windowsRect then gives a default
// rectangle.
void Writer::fillPicture(IXPSEElement view, IXPictureNode& picture, IXLayoutCell* cell)
{
    const auto style = m_context.styleForReading(&picture);
    const QByteArray rect = IXPSEValueText::rect(windowsRect(cell));
    Edits::setProperty(view, "s_Name", picture.title().toUtf8());
    Edits::setProperty(view, "b_BoundingRect", rect);
    // The opacity is a share in the style and a percentage in the file: 0.5 gives "50", no style
    // "100".
    Edits::setProperty(view, "l_PictureOpacity", number((style ? style->value(IXStyle::PictureOpacity) : 1) * 100));
    Edits::setProperty(view, "c_MaintainAspectRatio", style && !style->value(IXStyle::PictureKeepAspect) ? "0" : "1");
    Edits::setProperty(view, "c_IncludeInExport", picture.includeInExport() ? "1" : "0");
    Edits::setProperty(Edits::child(view, "CSelectRect", "CSelectRect"), "b_BoundingRect", rect);
    fillFileHandle(Edits::child(view, "CFileHandle", "no image file element"), picture);
}

IXPSEElement::Tree Writer::pictureElement(IXPictureNode& picture, const QByteArray& owner)
{
    IXPSEElement::Tree tree = instance(IXPSEElement(m_pictureTemplate.get()), guidFor(picture.uniqueId()), owner);
    IXPSEElement element(tree.get());
    fillPicture(element, picture, m_context.cells().cellForNode(&picture));
    const auto style = m_context.styleForReading(&picture);
    Edits::setProperty(element, "l_LineColor",
                       IXPSEValueText::color(style ? style->value(IXStyle::FloatingLineColor) : PLColor()));
    Edits::setProperty(element, "l_LineWidth", number(std::ceil(style ? style->value(IXStyle::FloatingLineWidth) : 1)));
    return tree;
}

// With a branch it writes the objects collect tied to it, with null those tied to none. Pictures
// go before comments, the order in which the owner's b_ExternalObjectsListBin names them. Each
// element is freed before the next is made.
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
        // False for the branch itself, true for what follows its sub-branches: the references and
        // the floating objects.
        bool tail;
    };
    std::vector<Step> pending;
    const auto& roots = m_document.rootBranches();
    // Pushed in reverse because the stack gives back the last one first. With roots A and B and a
    // sub-branch A1 the order is A, A1, the tail of A1, the tail of A, B, the tail of B.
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
        const QByteArray owner
            = parent ? guidFor(parent->uniqueId()) : m_documentElement.attributeBytes("guid").value_or(QByteArray());
        {
            // The block ends the element's life before the sub-branches are reached, so a deep map
            // does not hold all its elements at once.
            const IXPSEElement::Tree element = branchElement(branch, owner);
            ++m_branchesWritten;
            if (!writeTree(IXPSEElement(element.get()), error)) return false;
        }
        // The count is 1000 at this point only once in a run, so the room is reserved at most
        // once, and only when the document has more than 2000 branches.
        if (m_branchesWritten == EstimateAfter && m_branchCount > 2 * EstimateAfter) reserveEstimate();
        // The tail goes on the stack under the sub-branches, so it is reached after all of them
        // and their own tails.
        pending.push_back({&branch, true});
        const auto& subs = branch.branches();
        for (auto it = subs.rbegin(); it != subs.rend(); ++it) pending.push_back({it->get(), false});
    }
    return true;
}

// Prepares the working tree and then streams it. The order matters: templates are copied out
// before the document node's lists are cleared, the document node gets its GUID before owners are
// read from it, collect runs before any list is filled, and the lists are complete before the
// document node is written, since a written object is not revisited.
bool Writer::write(PLError* error)
{
    m_canvas = m_context.canvasBounds();
    const float w = m_canvas.size.width, h = m_canvas.size.height;
    IXPSEElement documentObject = m_working.firstChildElement();
    m_documentElement = documentObject.firstChildElement("CMMDocumentNode");
    if (!m_documentElement) PLAssertionFailed("CMMDocumentNode");

    IXPSEElement level = m_documentElement;
    for (int i = 0; i < 4; ++i) {
        // The template nests one sample branch per level, so each step goes one CNode deeper: i =
        // 0 is the root's, 3 the third sub-level's. Each copy also holds the levels below it until
        // b_SubnodesBin is cleared further down.
        level = Edits::child(level, "CNode", "nodeTemplates");
        m_nodeTemplates[i] = level.copy();
    }
    m_commentTemplate = Edits::child(m_documentElement, "CNoteTextView", "context.commentTemplate").copy();
    m_pictureTemplate = Edits::child(m_documentElement, "CFloatingImageView", "context.pictureTemplate").copy();
    const IXPSEElement first = IXPSEElement(m_nodeTemplates[0].get());
    // The kind of a CTextObjectRes shows in the link element it holds, so the siblings are
    // searched for it. The loop does not stop at a match, so the last one wins. The copy is
    // independent of the level template it comes from.
    const auto linkHolding = [&](QByteArrayView linkName, const char* assertion) {
        IXPSEElement found;
        for (IXPSEElement c = first.firstChildElement("CTextObjectRes"); c; c = c.nextSiblingElement("CTextObjectRes"))
            if (c.firstChildElement(linkName)) found = c;
        if (!found) PLAssertionFailed(assertion);
        return found.copy();
    };
    m_linkWebTemplate = linkHolding("CUrlLink", "context.linkWebTemplate");
    m_linkMailTemplate = linkHolding("CMailLink", "context.linkMailTemplate");
    m_linkFileTemplate = linkHolding("CFileLink", "context.linkFileTemplate");
    m_linkFolderTemplate = linkHolding("CFileLink", "context.linkFolderTemplate");
    m_attachmentTemplate = Edits::child(first, "CImageObjectRes", "context.attachmentTemplate").copy();
    m_textNoteTemplate = Edits::child(first, "CInternalTextObjectRes", "context.textNoteTemplate").copy();
    m_connectionTemplate = Edits::child(first, "CBranchRelationObjectRes", "context.connectionTemplate").copy();
    // The templates' own sub-branches go: each copy of a level stands alone.
    for (auto& node : m_nodeTemplates) Edits::clearList(IXPSEElement(node.get()), "b_SubnodesBin");

    Edits::clearList(m_documentElement, "b_ExternalObjectsListBin");
    Edits::clearList(m_documentElement, "b_SubnodesBin");
    const QByteArray documentGuid = guidFor(m_document.uniqueId());
    // Runs over the whole working tree, so objects that name the document node by its GUID follow
    // it to the new one.
    Edits::replaceGuids(m_working, {{m_documentElement.attributeBytes("guid").value_or(QByteArray()), documentGuid}});

    const auto style = m_context.styleForReading(&m_document);
    Edits::setProperty(documentObject, "b_DocumentSize", number(std::round(w)) + ", " + number(std::round(h)));
    Edits::setProperty(documentObject, "l_ZoomFactor", "100");
    Edits::setProperty(m_documentElement, "l_DocCenterX", number(w * 0.5));
    Edits::setProperty(m_documentElement, "l_DocCenterY", number(h * 0.5));
    Edits::setProperty(m_documentElement, "c_WordWrapText", "1");
    Edits::setProperty(m_documentElement, "l_HorizontalGap",
                       number(style ? style->value(IXStyle::DocumentGapHorizontal) : 0));
    Edits::setProperty(m_documentElement, "l_VerticalGap",
                       number(style ? style->value(IXStyle::DocumentGapVertical) : 0));
    Edits::setProperty(m_documentElement, "l_MinNodeWidth",
                       number(style ? style->value(IXStyle::DocumentBranchMinLength) : 0));
    Edits::setProperty(m_documentElement, "l_DocBGColor",
                       IXPSEValueText::color(style ? style->value(IXStyle::DocumentPageColor) : PLColor()));

    collect();
    // The layout is done: the first chance to repaint and cancel.
    if (!report(error, true)) return false;
    // Here and not in writeBranches, because the document node is streamed before the first branch
    // and has to name its roots by then. guidFor gives each root the same GUID again when its own
    // object is made.
    for (const auto& root : m_document.rootBranches())
        Edits::appendEntry(m_documentElement, "b_SubnodesBin", guidFor(root->uniqueId()));
    for (IXPictureNode* picture : m_freePictures)
        Edits::appendEntry(m_documentElement, "b_ExternalObjectsListBin", guidFor(picture->uniqueId()));
    for (IXCommentNode* comment : m_freeComments)
        Edits::appendEntry(m_documentElement, "b_ExternalObjectsListBin", guidFor(comment->uniqueId()));

    // The document object, the document node and what the template keeps inside it, then the
    // branches, then the floating comments of no branch.
    if (!m_stream.writeObject(documentObject, error) || !writeTree(m_documentElement, error)) return false;
    if (!writeBranches(error)) return false;
    return writeFloating(nullptr, documentGuid, error);
}

}  // namespace

// Lays out and writes the document of callerContext. Whether foldersInfo is given chooses the
// template, and the pointer is passed on to the file handle writer; null means files are embedded.
// The result is empty when the template cannot be loaded, a write fails or the progress callback
// cancels, so a partial stream is not handed out.
std::optional<QByteArray> IXPSEWriter::pseData(IXLayoutContext* callerContext, QVariantMap* foldersInfo, PLError* error,
                                               const UTProgress& progress, const QString& label)
{
    PL_ASSERT_PARAM(callerContext, "layoutContext");
    IXDocumentNode* document = callerContext->documentNode();
    PL_ASSERT_PARAM(document, "layoutContext.documentNode");
    const IXPSEElement kept = IXPSETemplates::templateDocument(foldersInfo != nullptr, error);
    if (!kept) return std::nullopt;
    // The kept template serves later calls too, so the writer edits a copy; the copy must outlive
    // the writer, which holds handles into it.
    const IXPSEElement::Tree working = kept.copy();

    const std::shared_ptr<IXLayoutNode> layout = document->layoutForName(IXLayoutMindMapName);
    // A separate context, so the Windows-compatible mode is not set on the caller's own. layout
    // stays in a local because the context gets only the raw pointer.
    IXLayoutContext context(callerContext->controller(), layout.get(), nullptr);
    // Has to be set before performLayout, as the rectangles the writer reads come from that run.
    context.setWindowsCompatibleLayout(true);
    context.performLayout();
    Writer writer(context, *document, IXPSEElement(working.get()), foldersInfo, progress, label);
    bool written = false;
    // An exception passes on to the caller, but the context is invalidated first, as on the normal
    // path.
    try {
        written = writer.write(error);
    } catch (...) {
        context.invalidate();
        throw;
    }
    context.invalidate();
    if (!written) return std::nullopt;
    return writer.stream();
}
