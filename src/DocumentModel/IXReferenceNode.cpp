/*
 * Holds a typed reference whose target is one prefixed text, and turns that text into a value,
 * bytes, something to open or an XML attribute. The prefix is parsed into a location kind when the
 * target is set, and the later steps branch on that kind. Setters record an undo step, change the
 * field and then announce it. While the node is in a document, file targets are entered in the
 * document's additional folders under the node's id; outside one, the bytes of a local target
 * travel with the node and are stored when it is attached. A reference may own a related link,
 * which follows it through copying, attaching, detaching and XML.
 */
#include "DocumentModel/IXReferenceNode.h"

#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXMCStoredItem.h"
#include "DocumentModel/IXMCStoring.h"
#include "DocumentModel/IXPropertyNames.h"
#include "DocumentModel/IXReferenceNodeObserver.h"
#include "DocumentModel/IXWindowControlling.h"
#include "Platform/System/PLLocalizedStrings.h"
#include "Platform/Drawing/PLNamedImages.h"
#include "Utilities/UTStrings.h"
#include "Utilities/UTXMLAttributes.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

#include <utility>

namespace {

// Target files above this size are not read: no picture or note is that large, and a
// document must not make us allocate whatever a path names.
constexpr qint64 MaxTargetFileSize = qint64(256) * 1024 * 1024;

// The index is the subtype number, and the words are what the "type" attribute holds in XML.
// Reordering them would change the meaning of existing files. Entry 0 is empty and stands for a
// reference without a subtype word.
const QString SubtypeWords[] = {
    QString(),
    QStringLiteral("folder"),
    QStringLiteral("file"),
    QStringLiteral("web"),
    QStringLiteral("mail"),
    QStringLiteral("text"),
    QStringLiteral("picture"),
    QStringLiteral("video"),
    QStringLiteral("sound"),
    QStringLiteral("flash"),
};
constexpr int SubtypeWordCount = int(std::size(SubtypeWords));

// Indexed by subtype in the same order as SubtypeWords; a new subtype needs an entry in both
// tables.
const char* const AttachmentIconNames[] = {
    "object_nolink",      "object_link_folder",  "object_link_file",  "object_link_web",   "object_link_mail",
    "object_link_textfile", "object_link_picture", "object_link_video", "object_link_sound", "object_link_flash",
};

// Indexed by the type number, for references that are not links.
const char* const TypeIconNames[] = {
    "object_link_textfile",
    "object_text_note",
    "object_picture",
    "object_branch_connection",
};

// Pairs the start of a target text, colon included, with the location kind it stands for.
struct Prefix {
    QLatin1StringView text;
    int location;
};

// Tested in this order; the first match decides.
const Prefix TargetPrefixes[] = {
    {QLatin1StringView("file:"), IXReferenceNode::LocationFile},
    {QLatin1StringView("local:"), IXReferenceNode::LocationLocal},
    {QLatin1StringView("mmc:"), IXReferenceNode::LocationCatalog},
    {QLatin1StringView("branch:"), IXReferenceNode::LocationBranch},
    {QLatin1StringView("http:"), IXReferenceNode::LocationWeb},
    {QLatin1StringView("https:"), IXReferenceNode::LocationWeb},
    {QLatin1StringView("ftp:"), IXReferenceNode::LocationWeb},
    {QLatin1StringView("mailto:"), IXReferenceNode::LocationMail},
};

// The prefix that targetRefWithLocation puts in front of a text, by location kind.
QLatin1StringView prefixForLocation(int location)
{
    // Web targets have no case here because their scheme is already part of the address. The empty
    // result makes targetRefWithLocation return the text unchanged.
    switch (location) {
    case IXReferenceNode::LocationFile: return QLatin1StringView("file:");
    case IXReferenceNode::LocationMail: return QLatin1StringView("mailto:");
    case IXReferenceNode::LocationLocal: return QLatin1StringView("local:");
    case IXReferenceNode::LocationCatalog: return QLatin1StringView("mmc:");
    case IXReferenceNode::LocationBranch: return QLatin1StringView("branch:");
    default: return QLatin1StringView();
    }
}

// The text after the first ":", or the whole text when it has none.
QString valueAfterPrefix(const QString& targetRef)
{
    // Only the first colon separates, so "file:/a:b.png" gives "/a:b.png".
    const qsizetype colon = targetRef.indexOf(QLatin1Char(':'));
    return colon < 0 ? targetRef : targetRef.mid(colon + 1);
}

// The folder of a file path: "" for a bare name, "/" for a file in the root.
QString folderOfPath(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) return QString();
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

// The bytes of a regular file, within the size limit; nothing for folders, devices, pipes
// and files that cannot be read.
std::optional<QByteArray> readRegularFile(const QString& path)
{
    if (path.isEmpty()) return std::nullopt;
    const QFileInfo info(path);
    // The size known before opening rejects large files without reading a byte of them.
    if (!info.isFile() || info.size() > MaxTargetFileSize) return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.isSequential()) return std::nullopt;
    // One byte more than the limit is requested, so a file that grew after the size check is
    // noticed and refused instead of being cut off. An empty file gives an empty array, which
    // differs from no result.
    QByteArray data = file.read(MaxTargetFileSize + 1);
    if (data.size() > MaxTargetFileSize) return std::nullopt;
    return data;
}

QString localized(const char* key)
{
    return PLLocalizedStrings::string(QString::fromLatin1(key));
}

}  // namespace

IXReferenceNode::IXReferenceNode() = default;

IXReferenceNode::IXReferenceNode(const IXReferenceNode& other)
    : UTObserver()
    , IXNode(other)
    , m_type(other.m_type)
    , m_subtype(other.m_subtype)
    , m_title(other.m_title)
    , m_targetRef(other.m_targetRef)
    , m_location(other.m_location)
    , m_includeInExport(other.m_includeInExport)
    , m_htmlOpenInNewWindow(other.m_htmlOpenInNewWindow)
    , m_htmlShowAsButton(other.m_htmlShowAsButton)
    , m_carriedPart(other.m_carriedPart)
{
    // A source inside a document keeps its bytes in that document's package, where a copy placed
    // elsewhere could not find them. They are therefore fetched now and carried until the copy is
    // attached. Bytes that the source itself carries were already taken over above.
    if (!m_carriedPart && m_type != TypeComment && m_location == LocationLocal && other.documentNode()) {
        std::optional<QByteArray> data = other.targetData();
        if (data && !data->isEmpty()) m_carriedPart = std::move(data);
    }
    if (other.m_relatedLink) {
        // The link is copied too, not shared, since a link has one parent and this node must
        // become the parent of its own.
        m_relatedLink = std::static_pointer_cast<IXReferenceNode>(other.m_relatedLink->copy());
        m_relatedLink->setParentNode(this);
    }
}

IXReferenceNode::~IXReferenceNode()
{
    // The link may outlive this node (an undo record can hold it): it must not keep a
    // parent link to a node that is gone.
    if (m_relatedLink && m_relatedLink->parentNode() == this) m_relatedLink->setParentNode(nullptr);
}

std::shared_ptr<IXNode> IXReferenceNode::copy() const
{
    return std::shared_ptr<IXNode>(new IXReferenceNode(*this));
}

// Sets the fields without undo or notice, for construction and reading; setType and setSubtype are
// the editing counterparts.
void IXReferenceNode::initType(int type, int subtype)
{
    m_type = type;
    m_subtype = subtype;
}

// Text and location kind are set together here, because other methods trust m_location without
// parsing the text again. There is no undo step and no notice.
void IXReferenceNode::initTargetRef(const QString& targetRef)
{
    m_targetRef = targetRef;
    m_location = locationForTargetRef(targetRef);
}

// --- Properties ---

void IXReferenceNode::setType(int type)
{
    // The other setters follow this pattern. An equal value ends the call, so no empty undo step
    // or notice arises. The undo step captures the old value before the change and goes back
    // through the setter, which thereby registers the opposite step and announces the change
    // again.
    if (type == m_type) return;
    registerUndo(this, QStringLiteral("_reference_type"), [old = m_type](IXReferenceNode& node) { node.setType(old); });
    m_type = type;
    notifyPropertyChange(IXProperties::Type);
}

void IXReferenceNode::setSubtype(int subtype)
{
    if (subtype == m_subtype) return;
    registerUndo(this, QStringLiteral("_reference_subtype"),
                 [old = m_subtype](IXReferenceNode& node) { node.setSubtype(old); });
    m_subtype = subtype;
    notifyPropertyChange(IXProperties::Subtype);
}

QString IXReferenceNode::title()
{
    if (m_title.isEmpty()) m_title = defaultTitle();
    return m_title;
}

QString IXReferenceNode::defaultTitle()
{
    return QStringLiteral("(untitled)");
}

void IXReferenceNode::setTitle(const QString& title)
{
    if (title == m_title) return;
    registerUndo(this, localized("Title"), [old = m_title](IXReferenceNode& node) { node.setTitle(old); });
    m_title = title;
    notifyPropertyChange(IXProperties::Title);
}

void IXReferenceNode::setTargetRef(const QString& targetRef)
{
    if (targetRef == m_targetRef) return;
    registerUndo(this, localized("Target Path"),
                 [old = m_targetRef](IXReferenceNode& node) { node.setTargetRef(old); });
    // The old entry must go while m_location still describes the old target, since removal does
    // nothing for other kinds than files. The new target is entered after the switch, and the
    // notice comes last so that observers find text, kind and folder entry in agreement.
    removeReferenceFromDocument();
    initTargetRef(targetRef);
    m_carriedPart.reset();  // the bytes of the old target
    addReferenceToDocument();
    notifyPropertyChange(IXProperties::TargetRef);
}

void IXReferenceNode::setFilePath(const QString& path)
{
    setTargetRef(targetRefWithLocation(LocationFile, path));
}

void IXReferenceNode::setRelatedLink(const std::shared_ptr<IXReferenceNode>& link)
{
    if (link == m_relatedLink) return;
    const std::shared_ptr<IXReferenceNode> old = m_relatedLink;
    // The undo step holds the old link by shared pointer, which keeps it alive after this node
    // lets go of it. A null link is accepted and removes the present one.
    registerUndo(this, QStringLiteral("_referenceLink"), [old](IXReferenceNode& node) { node.setRelatedLink(old); });
    // The parent is cleared only if it is still this node; the link may have been given another
    // parent meanwhile.
    if (old && old->parentNode() == this) old->setParentNode(nullptr);
    m_relatedLink = link;
    if (link) link->setParentNode(this);
    notifyPropertyChange(IXProperties::Link);
}

std::shared_ptr<IXReferenceNode> IXReferenceNode::addRelatedLink()
{
    // An existing link is returned as it is. A new one goes through the setter, so its creation
    // can be undone and is announced.
    if (!m_relatedLink) setRelatedLink(std::make_shared<IXReferenceNode>());
    return m_relatedLink;
}

void IXReferenceNode::setIncludeInExport(bool include)
{
    if (include == m_includeInExport) return;
    registerUndo(this, localized("Include In Export"),
                 [old = m_includeInExport](IXReferenceNode& node) { node.setIncludeInExport(old); });
    m_includeInExport = include;
    notifyPropertyChange(IXProperties::IncludeInExport);
}

void IXReferenceNode::setHtmlOpenInNewWindow(bool openInNewWindow)
{
    if (openInNewWindow == m_htmlOpenInNewWindow) return;
    registerUndo(this, localized("Open In New Window"),
                 [old = m_htmlOpenInNewWindow](IXReferenceNode& node) { node.setHtmlOpenInNewWindow(old); });
    m_htmlOpenInNewWindow = openInNewWindow;
    notifyPropertyChange(IXProperties::HtmlOpenInNewWindow);
}

void IXReferenceNode::setHtmlShowAsButton(bool showAsButton)
{
    if (showAsButton == m_htmlShowAsButton) return;
    registerUndo(this, localized("Open In New Window"),
                 [old = m_htmlShowAsButton](IXReferenceNode& node) { node.setHtmlShowAsButton(old); });
    m_htmlShowAsButton = showAsButton;
    notifyPropertyChange(IXProperties::HtmlShowAsButton);
}

// The setters announce through this virtual method, so a subclass can react to a change by
// overriding it, as the picture node does to drop its decoded picture.
void IXReferenceNode::notifyPropertyChange(const QString& property)
{
    send(IXReferenceNodeDidChangeProperty, this, property);
}

// --- Targets ---

QString IXReferenceNode::targetRefWithLocation(int location, const QString& reference)
{
    if (location == LocationWeb) {
        // A valid URL's text is the text it was made from.
        return !reference.isEmpty() && QUrl(reference, QUrl::StrictMode).isValid() ? reference : QString();
    }
    const QLatin1StringView prefix = prefixForLocation(location);
    // A text that already has the prefix is left alone, so "a.png" and "local:a.png" both give
    // "local:a.png" and applying the method twice changes nothing.
    if (prefix.isEmpty() || reference.startsWith(prefix)) return reference;
    return prefix + reference;
}

int IXReferenceNode::locationForTargetRef(const QString& targetRef)
{
    // The comparison is case-sensitive: "file:/a" is a file, while "File:/a" matches no entry and
    // gives LocationNone, as an empty text does.
    for (const Prefix& prefix : TargetPrefixes) {
        if (targetRef.startsWith(prefix.text)) return prefix.location;
    }
    return LocationNone;
}

// Resolves the target anew on each call, so the result follows changes in the catalog or document.
// A missing catalog, an unknown id or an absent document gives a value around a null item or node,
// which callers have to check. The document is a parameter so that a branch can be looked up in
// one other than the node's own.
IXTargetValue IXReferenceNode::targetValueWithDocumentNode(IXDocumentNode* document) const
{
    if (m_targetRef.isEmpty()) return IXTargetValue();
    switch (m_location) {
    case LocationCatalog: {
        IXMCStoring* storage = IXMCStoring::sharedInstance();
        return IXTargetValue::fromCatalogItem(storage ? storage->itemForId(valueAfterPrefix(m_targetRef)) : nullptr);
    }
    case LocationBranch:
        return IXTargetValue::fromNode(document ? document->branchForId(valueAfterPrefix(m_targetRef)) : nullptr);
    case LocationWeb:
        // The whole text is used, because the scheme is part of the URL.
        return IXTargetValue::fromURL(QUrl(m_targetRef, QUrl::StrictMode));
    default:
        // Covers file, local and mail targets and texts without a known prefix: "local:a.png"
        // gives "a.png".
        return IXTargetValue::fromText(valueAfterPrefix(m_targetRef));
    }
}

IXTargetValue IXReferenceNode::targetValue() const
{
    return targetValueWithDocumentNode(documentNode());
}

// Finds a file that may have moved along with the document. An absolute path that exists wins,
// then come places relative to the document's folder. When nothing is found the path comes back
// unchanged, so a result does not prove that the file exists.
QString IXReferenceNode::locateFileWithPath(const QString& path) const
{
    if (path.isEmpty()) return path;
    const bool absolute = path.startsWith(QLatin1Char('/'));
    // A relative path means nothing on its own (it would depend on the current folder): it
    // is only looked for beside the document.
    if (absolute && QFileInfo::exists(path)) return path;
    const QString folder = documentNode() ? folderOfPath(documentNode()->workingPath()) : QString();
    if (folder.isEmpty()) return path;
    if (!absolute) {
        const QString beside = UTStrings::stringByStandardizingPathForBasePath(path, folder);
        if (QFileInfo::exists(beside)) return beside;
    }
    const QStringList components = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Leading folders are dropped one at a time and the longest remaining tail is tried first. For
    // "/old/img/p.png" the tails tried against the document's folder are "old/img/p.png",
    // "img/p.png" and "p.png", so a match that keeps more of the original folders wins over a mere
    // equal file name.
    for (qsizetype first = 0; first < components.size(); ++first) {
        const QString tail = components.mid(first).join(QLatin1Char('/'));
        const QString candidate = UTStrings::stringByStandardizingPathForBasePath(tail, folder);
        if (QFileInfo::exists(candidate)) return candidate;
    }
    return path;
}

// Lets subclasses read a file under the same size and file-type limits as targetData().
std::optional<QByteArray> IXReferenceNode::readTargetFile(const QString& path)
{
    return readRegularFile(path);
}

// Returns the bytes for local, catalog and file targets; web, mail and branch targets have none to
// read here. No result means there was nothing to read, while an empty array is possible for an
// empty file, so callers test for both.
std::optional<QByteArray> IXReferenceNode::targetData() const
{
    switch (m_location) {
    case LocationLocal: {
        const QString name = targetValue().text();
        if (name.isEmpty()) return std::nullopt;
        // Without a document there is no package to ask, and the carried bytes, if present, stand
        // in for the part.
        if (!documentNode()) return m_carriedPart;
        return documentNode()->packageParts().dataNamed(name);
    }
    case LocationCatalog: {
        const IXTargetValue value = targetValue();
        if (!value.catalogItem()) return std::nullopt;
        return readRegularFile(value.catalogItem()->filePath());
    }
    case LocationFile:
        return readRegularFile(locateFileWithPath(targetValue().text()));
    default:
        return std::nullopt;
    }
}

IXReferenceOpening IXReferenceNode::referenceToOpen() const
{
    IXReferenceOpening opening;
    // shared_from_this requires that a shared pointer already owns the node, so this cannot be
    // called on a node on the stack or during construction. The cast removes the const that this
    // method adds.
    opening.reference = std::const_pointer_cast<IXReferenceNode>(std::static_pointer_cast<const IXReferenceNode>(shared_from_this()));
    if (m_type == TypeComment) {
        opening.kind = IXReferenceOpening::Kind::TextNote;
        return opening;
    }
    // A picture attachment opens as a file, wherever its bytes live.
    const bool picture = m_type == TypeLink && m_subtype == SubtypePicture;
    // This test precedes the switch on location, so a picture link with a web target gets the File
    // kind and not WebAddress.
    if (picture || m_location == LocationFile) {
        opening.kind = IXReferenceOpening::Kind::File;
        opening.path = locateFileWithPath(targetValue().text());
        return opening;
    }
    switch (m_location) {
    case LocationWeb:
    case LocationMail:
        opening.kind = IXReferenceOpening::Kind::WebAddress;
        // Parsed in Qt's tolerant mode, unlike the strict parsing in targetValueWithDocumentNode,
        // so small errors in a typed address are corrected where possible. Mail targets keep their
        // "mailto:" scheme.
        opening.url = QUrl(m_targetRef);
        break;
    case LocationBranch:
        opening.kind = IXReferenceOpening::Kind::Branch;
        // The branch may be null, when the node has no document or the id is unknown there.
        opening.branch = targetValue().node();
        break;
    default:
        // Package parts and catalog items are not opened on their own.
        break;
    }
    return opening;
}

// --- Additional folders ---

void IXReferenceNode::addReferenceToDocument()
{
    IXDocumentNode* document = documentNode();
    if (!document || m_location != LocationFile) return;
    // Removing first keeps one entry per reference when this is called repeatedly, as attaching
    // and validateContent can do.
    document->additionalFolders().removeReference(uniqueId());
    document->additionalFolders().addFilePath(locateFileWithPath(targetValue().text()), uniqueId());
}

void IXReferenceNode::removeReferenceFromDocument()
{
    IXDocumentNode* document = documentNode();
    // Judges by the current location, so it has to run before the target is replaced.
    if (!document || m_location != LocationFile) return;
    document->additionalFolders().removeReference(uniqueId());
}

void IXReferenceNode::validateContent()
{
    if (IXDocumentNode* document = documentNode()) {
        // Removed whatever the location is: writtenTargetRef can enter a catalog file under this
        // same id, and removeReferenceFromDocument would pass over that entry. File targets are
        // then entered again, with their path located afresh.
        document->additionalFolders().removeReference(uniqueId());
        addReferenceToDocument();
    }
    if (m_relatedLink) m_relatedLink->validateContent();
}

void IXReferenceNode::carryPart(const QByteArray& data)
{
    // The bytes are ignored inside a document, where the package holds them, and for targets that
    // are not local. The target must therefore be set before this call, and setting it later would
    // discard the bytes.
    if (documentNode() || m_location != LocationLocal || data.isEmpty()) return;
    m_carriedPart = data;
}

// Hands the carried bytes to the document just joined. A free name is used as it is, equal bytes
// under that name are shared, and different bytes lead to a new name, so an existing part is not
// overwritten.
void IXReferenceNode::storeCarriedPart()
{
    IXDocumentNode* document = documentNode();
    if (!m_carriedPart || !document) return;
    // The member is emptied as the bytes are taken, so they are handed over once, even if the
    // steps below find no name to store them under.
    const QByteArray data = *std::exchange(m_carriedPart, std::nullopt);
    const QString name = m_location == LocationLocal ? targetValue().text() : QString();
    if (name.isEmpty()) return;
    const QByteArray present = document->packageParts().dataNamed(name).value_or(QByteArray());
    if (present == data) return;
    // An empty part counts as absent and is filled.
    if (present.isEmpty()) {
        document->packageParts().setData(data, name);
        return;
    }
    // Another document's part of the same name (importers choose names): the bytes go under
    // a fresh name, keeping the extension, which tells the picture's format.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // The dot must lie beyond the first character of the file name. "img/a.png" keeps ".png",
    // while "img/.png" and "img.d/a" count as having no extension.
    const bool hasExtension = dot > name.lastIndexOf(QLatin1Char('/')) + 1;
    const QString fresh = IXDocumentNode::newUniqueId() + (hasExtension ? name.mid(dot) : QString());
    document->packageParts().setData(data, fresh);
    // Set without undo or notice, because only the name changes and the bytes stay the same; a
    // picture already decoded remains right.
    initTargetRef(targetRefWithLocation(LocationLocal, fresh));
}

void IXReferenceNode::attachToDocumentNode(IXDocumentNode* document)
{
    // The base goes first because storeCarriedPart and addReferenceToDocument ask documentNode()
    // for the document. A null document ends the work after the base call.
    IXNode::attachToDocumentNode(document);
    if (!document) return;
    storeCarriedPart();
    addReferenceToDocument();
    if (m_relatedLink) m_relatedLink->attachToDocumentNode(document);
    document->addToObservers(this);
}

void IXReferenceNode::detachFromDocumentNode()
{
    IXDocumentNode* document = documentNode();
    if (!document) return;
    // Undoes attaching with the base call last, since removing the folder entry still needs
    // documentNode(). A node without a document returns at once, so a second call does nothing.
    document->removeFromObservers(this);
    removeReferenceFromDocument();
    if (m_relatedLink) m_relatedLink->detachFromDocumentNode();
    IXNode::detachFromDocumentNode();
}

// --- Icons ---

QString IXReferenceNode::subtypeWord(int subtype)
{
    return subtype > 0 && subtype < SubtypeWordCount ? SubtypeWords[subtype] : QString();
}

// An empty word matches entry 0 and gives 0, while an unknown word gives -1, so a caller can tell
// "no subtype" from "not understood".
int IXReferenceNode::subtypeForWord(const QString& word)
{
    for (int subtype = 0; subtype < SubtypeWordCount; ++subtype) {
        if (SubtypeWords[subtype] == word) return subtype;
    }
    return -1;
}

QString IXReferenceNode::iconNameForAttachmentType(int subtype)
{
    // The number is checked before it is used as an index; outside the table the name is empty.
    if (subtype < 0 || subtype >= int(std::size(AttachmentIconNames))) return QString();
    return QString::fromLatin1(AttachmentIconNames[subtype]);
}

QString IXReferenceNode::iconNameForType(int type)
{
    if (type < 0 || type >= int(std::size(TypeIconNames))) return QString();
    return QString::fromLatin1(TypeIconNames[type]);
}

QString IXReferenceNode::referenceIconName() const
{
    // Links are told apart by subtype, while notes, pictures and connections have one icon per
    // type.
    return m_type == TypeLink ? iconNameForAttachmentType(m_subtype) : iconNameForType(m_type);
}

QImage IXReferenceNode::iconForAttachmentType(int subtype)
{
    return PLNamedImages::imageNamed(iconNameForAttachmentType(subtype));
}

QImage IXReferenceNode::iconForType(int type)
{
    return PLNamedImages::imageNamed(iconNameForType(type));
}

QImage IXReferenceNode::referenceIcon() const
{
    return PLNamedImages::imageNamed(referenceIconName());
}

// --- XML ---

void IXReferenceNode::readReferenceAttributes(const PLXMLElement& element)
{
    const PLXMLElement titleElement = element.lastChildElement("title");
    // A "title" child element takes precedence over the attribute, even when its text is empty.
    m_title = titleElement ? titleElement.text() : element.attribute("title");
    initTargetRef(element.attribute("target"));
    // The three flags have different defaults: without attributes a reference is exported, opens
    // in the same window and is not a button.
    m_includeInExport = UTXMLAttributes::boolValueForAttribute(element, "export", true);
    m_htmlOpenInNewWindow = UTXMLAttributes::boolValueForAttribute(element, "openLinkInNewWindow", false);
    m_htmlShowAsButton = UTXMLAttributes::boolValueForAttribute(element, "showAsButton", false);
    if (element.hasAttribute("type")) {
        const int subtype = subtypeForWord(element.attribute("type"));
        // An unknown word leaves the subtype as it was, so a file with a newer kind of reference
        // can still be read.
        if (subtype >= 0) m_subtype = subtype;
    }
}

bool IXReferenceNode::initWithParent(IXNode* parent, const PLXMLElement& element, PLError* error)
{
    if (!IXNode::initWithParent(parent, element, error)) return false;
    readReferenceAttributes(element);
    // A link may carry a link of its own; the chain is read without recursion and only to
    // a sane depth, since a file may nest links without end.
    IXReferenceNode* owner = this;
    PLXMLElement ownerElement = element;
    for (int depth = 0; depth < MaxLinkDepth; ++depth) {
        const PLXMLElement linkElement = ownerElement.lastChildElement("link");
        if (!linkElement) break;
        auto link = std::make_shared<IXReferenceNode>();
        // The base version is named explicitly, since the override would start this loop again
        // inside the link. For a chain of two links, the first pass hangs the first link on this
        // node and the second pass hangs the next on that link. Links deeper than MaxLinkDepth are
        // left out.
        link->IXNode::initWithParent(owner, linkElement, error);
        link->readReferenceAttributes(linkElement);
        // Stored before moving on, so that the raw owner pointer refers to a link kept alive by
        // its predecessor. The field is set directly, because reading needs no undo step or
        // notice.
        owner->m_relatedLink = link;
        owner = link.get();
        ownerElement = linkElement;
    }
    return true;
}

PLXMLElement IXReferenceNode::XMLElement(PLXMLElement parent)
{
    return referenceXMLElement(parent, "reference");
}

QString IXReferenceNode::writtenTargetRef()
{
    IXDocumentNode* document = documentNode();
    // The catalog target is replaced only in the written XML, and only when the save option asks
    // for copies of catalog media; m_targetRef itself stays as it is.
    if (!document || m_location != LocationCatalog || !(document->saveOptions() & IXDocumentNode::SaveOptionCopyCatalogMedia))
        return m_targetRef;
    const IXTargetValue value = targetValue();
    if (!value.catalogItem()) return m_targetRef;
    // An entry left by an earlier save is removed first, so repeated saves do not pile up entries
    // for this reference.
    document->additionalFolders().removeReference(uniqueId());
    const QString copied = document->additionalFolders().addFilePath(value.catalogItem()->filePath(), uniqueId());
    // If no copy could be made, the catalog reference is written instead, so the target is not
    // lost.
    return copied.isEmpty() ? m_targetRef : targetRefWithLocation(LocationFile, copied);
}

PLXMLElement IXReferenceNode::referenceXMLElement(PLXMLElement parent, QByteArrayView name)
{
    PLXMLElement element = parent.addChildElement(name);
    writeBaseXMLAttributes(element);
    // The raw title, never the default one: an untitled reference reads back as exported.
    if (!m_title.isEmpty()) {
        UTXMLAttributes::setStringValue(element, m_title, "title");
        UTXMLAttributes::setBoolValue(element, m_includeInExport, "export");
    }
    if (m_type == TypeLink) {
        if (m_subtype == SubtypeWeb) UTXMLAttributes::setBoolValue(element, m_htmlOpenInNewWindow, "openLinkInNewWindow");
        // The range relies on the subtypes being numbered in the order of SubtypeWords: folder,
        // file, web and mail have the button option, text and the media kinds do not.
        if (m_subtype >= SubtypeFolder && m_subtype <= SubtypeMail)
            UTXMLAttributes::setBoolValue(element, m_htmlShowAsButton, "showAsButton");
        const QString word = subtypeWord(m_subtype);
        if (!word.isEmpty()) UTXMLAttributes::setStringValue(element, word, "type");
    }
    if (!m_targetRef.isEmpty()) UTXMLAttributes::setStringValue(element, writtenTargetRef(), "target");
    // The link is written inside this element by the same method, which nests a chain the way
    // initWithParent reads it.
    if (m_relatedLink) m_relatedLink->referenceXMLElement(element, "link");
    return element;
}
