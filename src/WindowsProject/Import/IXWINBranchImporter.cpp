/*
 * Turns the Windows node graph into native branches inside the context's document. addRootBranches
 * drives the work: each node gets a fresh branch, is attached under its parent, and then passes
 * through applyProperties for contents and applyStyles for looks. Attaching comes first because
 * styling asks the branch for its level. Pictures' styles, connections and floating objects are
 * handed to the floating importer, while embedded files and icon names come from the context. The
 * importer keeps state from node to node: the set of nodes already taken, a short list of styles
 * to share and the last font converted.
 */
#include "WindowsProject/Import/IXWINBranchImporter.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXPictureNode.h"
#include "DocumentModel/IXReferenceNode.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentModel/IXStyleSheetNode.h"
#include "DocumentModel/IXWarning.h"
#include "Platform/System/PLLocalizedStrings.h"
#include "Platform/Text/PLRTFReader.h"
#include "Platform/XML/PLXMLDocument.h"
#include "Platform/XML/PLXMLElement.h"
#include "Utilities/UTStrings.h"
#include "WindowsProject/Import/IXWINConvertingUtility.h"
#include "WindowsProject/Import/IXWINFloatingImporter.h"
#include "WindowsProject/Import/IXWINImportContext.h"
#include "WindowsProject/Model/IXWINBranchRelationObjectRes.h"
#include "WindowsProject/Model/IXWINBranchView.h"
#include "WindowsProject/Model/IXWINButtonObjectRes.h"
#include "WindowsProject/Model/IXWINCollapsedView.h"
#include "WindowsProject/Model/IXWINDateTimeCreation.h"
#include "WindowsProject/Model/IXWINDocumentNode.h"
#include "WindowsProject/Model/IXWINFileLink.h"
#include "WindowsProject/Model/IXWINIconView.h"
#include "WindowsProject/Model/IXWINImageView.h"
#include "WindowsProject/Model/IXWINInternalTextObjectRes.h"
#include "WindowsProject/Model/IXWINMMVSubNode.h"
#include "WindowsProject/Model/IXWINMailLink.h"
#include "WindowsProject/Model/IXWINMainNodeShapeSquare.h"
#include "WindowsProject/Model/IXWINNode.h"
#include "WindowsProject/Model/IXWINTextView.h"
#include "WindowsProject/Model/IXWINTimeInfo.h"
#include "WindowsProject/Model/IXWINUrlLink.h"

#include <QFont>
#include <QUrl>

#include <vector>

// A branch at level L is an element nested L + 2 deep in the package's contents ("document",
// the root branch), and its deepest parts (a note's text runs) a few more.
const int IXWINBranchImporter::MaximumLevel = 240;

namespace {

// The pair is replaced before the single characters, so "a\r\nb" becomes "a b"; the other way
// round it would end up with two spaces.
QString withoutLineEnds(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// A web link's address as the map stores it: as written when it is a valid URL, else escaped
// (a space or a stray "%" in an address the Windows edition took), rather than lost.
QString webTargetRef(const QString& text)
{
    // An empty result for a non-empty text means the address was refused as written, and only then
    // is the escaped form tried.
    const QString target = IXReferenceNode::targetRefWithLocation(IXReferenceNode::LocationWeb, text);
    if (!target.isEmpty() || text.isEmpty()) return target;
    // Tolerant parsing repairs what it can and the full encoding writes it out: a path "a b%"
    // comes back as "a%20b%25". An address that is invalid even so gives an empty string, and the
    // callers then set no target.
    const QUrl tolerant(text, QUrl::TolerantMode);
    return tolerant.isValid()
        ? IXReferenceNode::targetRefWithLocation(IXReferenceNode::LocationWeb, tolerant.toString(QUrl::FullyEncoded))
        : QString();
}

}  // namespace

// Both arguments are kept as references, so the context and the floating importer must outlive
// this object.
IXWINBranchImporter::IXWINBranchImporter(IXWINImportContext& context, IXWINFloatingImporter& floating)
    : m_context(context)
    , m_floating(floating)
{
}

// Writes the document-wide values into the document's own style. That style is part of what
// inheritedValues compares, so a later change to it also ends the sharing of branch styles made
// before.
void IXWINBranchImporter::setDocumentPropertiesFromWinDocumentNode(const IXWINDocumentNode& winDocument)
{
    const std::shared_ptr<IXStyleNode> style = m_context.document->style();
    // The page colour is optional: without one the style keeps the value it already has, while the
    // gaps and flags below are written in every case.
    if (winDocument.docBGColor()) style->setValue(IXStyle::DocumentPageColor, *winDocument.docBGColor());
    style->setValue(IXStyle::DocumentGapHorizontal, float(winDocument.horizontalGap()));
    style->setValue(IXStyle::DocumentGapVertical, float(winDocument.verticalGap()));
    style->setValue(IXStyle::DocumentWordWrap, winDocument.wordWrapText());
    style->setValue(IXStyle::DocumentShowsConnections, winDocument.showRelations());
}

std::shared_ptr<IXBranchNode> IXWINBranchImporter::branchWithWindowsNode(const IXWINNode& node)
{
    auto branch = std::make_shared<IXBranchNode>();
    branch->setTitle(node.title());
    // The node's id is taken as a stored one is: through the base read of a node element.
    PLXMLElement carrier = m_idCarrier.rootElement();
    // One carrier element serves all the branches, so the attribute has to be overwritten before
    // each read; otherwise a branch would take the id of the node before it.
    carrier.setAttribute("uid", node.objectId());
    branch->IXNode::initWithParent(nullptr, carrier, nullptr);
    return branch;
}

// Walks each root's tree depth first with an explicit stack, so that a deep file costs heap memory
// and not call stack. On failure the branches built so far stay in the document, which the caller
// has to discard.
bool IXWINBranchImporter::addRootBranches(const IXWINDocumentNode& winDocument, QString* failure)
{
    struct Pending {
        IXBranchNode* parent;
        const IXWINNode* node;
        int level;
    };
    // Shared by all roots, but the inner loop drains it before the next root begins, so entries of
    // two trees never mix.
    std::vector<Pending> pending;
    // Children are pushed last to first because the stack pops the newest entry. For A, B, C the
    // stack holds C, B, A: A comes off first, its own children land above B, and A's whole
    // sub-tree is built before B is touched. Entries that are not nodes are passed over.
    const auto pushChildren = [&](IXBranchNode* parent, const IXWINNode& node, int level) {
        const auto& subs = node.subs();
        for (auto it = subs.crbegin(); it != subs.crend(); ++it)
            if (const auto* child = dynamic_cast<const IXWINNode*>(*it)) pending.push_back({parent, child, level});
    };
    for (IXPersistentObject* object : winDocument.subs()) {
        // A node already reached below an earlier root is not repeated as a root: the place where
        // it is met first wins.
        const auto* root = dynamic_cast<const IXWINNode*>(object);
        if (!root || m_taken.contains(root)) continue;
        // Marked before its children are queued, so a sub-node list that leads back to this root
        // is dropped in the loop below.
        m_taken.insert(root);
        const std::shared_ptr<IXBranchNode> branch = branchWithWindowsNode(*root);
        m_context.document->addRootBranch(branch);
        // The vertical axis is flipped and the horizontal one kept: in a document 1000 high, a
        // root stored at y = 300 gets the offset 700.
        const PLRect& rect = root->boundingRect();
        branch->style()->setValue(IXStyle::BranchParentOffset,
                                  PLPoint(rect.origin.x, float(m_context.documentHeight - rect.origin.y)));
        applyProperties(*branch, *root);
        applyStyles(*branch, *root);
        pushChildren(branch.get(), *root, 1);
        while (!pending.empty()) {
            const Pending next = pending.back();
            pending.pop_back();
            // Tested when popped and not when pushed, since a node can wait in the stack twice;
            // whichever entry comes off first takes it. Coming before the depth test, it also
            // keeps a cycle from being mistaken for a tree that is too deep.
            if (m_taken.contains(next.node)) continue;
            // Roots are level 0 and their children level 1, so a node at level 240 is still built
            // and one at 241 stops the import.
            if (next.level > MaximumLevel) {
                *failure
                    = QStringLiteral("The map's branches nest more than %1 levels deep, deeper than a map can hold.")
                          .arg(MaximumLevel);
                return false;
            }
            m_taken.insert(next.node);
            const std::shared_ptr<IXBranchNode> child = branchWithWindowsNode(*next.node);
            next.parent->insertBranch(child, -1);
            applyProperties(*child, *next.node);
            applyStyles(*child, *next.node);
            pushChildren(child.get(), *next.node, next.level + 1);
        }
    }
    return true;
}

// The context keys its icon names in upper case, so "flag" in a file finds a library icon called
// "Flag". A name the library lacks is passed on unchanged, which keeps the list's length and
// order.
QStringList IXWINBranchImporter::libraryIconNames(const QStringList& names) const
{
    QStringList result;
    result.reserve(names.size());
    for (const QString& name : names) result.append(m_context.iconNames.value(name.toUpper(), name));
    return result;
}

// Carries over everything but the branch's looks. Each part is optional, and one the node lacks
// leaves the new branch as it was created.
void IXWINBranchImporter::applyProperties(IXBranchNode& branch, const IXWINNode& node)
{
    branch.setIncludeInExport(node.includeInExport());

    if (const IXWINImageView* view = node.objectForType<IXWINImageView>()) {
        const std::shared_ptr<IXPictureNode> picture = branch.addPicture();
        IXWINFloatingImporter::applyPictureContents(*picture, *view, m_context.embeddedFiles);
        picture->setIncludeInExport(view->includeInExport());
        m_floating.applyPictureStyles(*picture, *view);
    }
    if (const IXWINIconView* icons = node.objectForType<IXWINIconView>())
        branch.setIcons(libraryIconNames(icons->icons()));

    if (const IXWINTimeInfo* time = node.timeInfo()) {
        // A conversion may yield nothing, which is why each result is tested before it is set.
        const auto date = [this](const IXWINStdTime& value, int resolution) {
            return IXWINDateTimeCreation::dateTimeWithWindowsStdTime(value, resolution, m_context.timeScale);
        };
        const std::optional<IXWINStdTime> start = time->startTime();
        // A time of 0 counts as not set, for the start here and for the end below; neither date
        // depends on the other being there.
        if (start && start->getTime() != 0)
            if (const auto begin = date(*start, time->startFormatResolution())) branch.setBeginDate(begin);
        const std::optional<IXWINStdTime> end = time->endTime();
        if (end && end->getTime() != 0) {
            if (const auto endDate = date(*end, time->endFormatResolution())) branch.setEndDate(endDate);
            // The end is converted twice from the same stored value: once at the resolution of its
            // display format for the end date, and once with -1 for the second end date.
            if (const auto endDate2 = date(*end, -1)) branch.setEndDate2(endDate2);
        }
    }

    const QString note = node.textNote();
    if (!note.isEmpty()) {
        // A comment already on the branch is reused, so the note's text replaces its title and no
        // second comment is added.
        const std::shared_ptr<IXCommentNode> comment = branch.comment() ? branch.comment() : branch.addComment();
        comment->setTitle(note);
    }
    for (IXPersistentObject* object : node.objectResList())
        if (auto* resource = dynamic_cast<IXWINObjectRes*>(object)) addReference(branch, *resource);
    // shared_from_this needs a branch that is already owned by a shared pointer, as those made by
    // branchWithWindowsNode are.
    for (IXPersistentObject* object : node.externalObjectsList())
        m_floating.addFloating(object, branch.shared_from_this(), &node);
}

// The note is added and titled whatever becomes of its text. Readable RTF fills it; otherwise a
// warning names the reason, with one exception: a resource that has no text in any form leaves an
// empty note and no warning.
void IXWINBranchImporter::addTextNote(IXBranchNode& branch, const IXWINInternalTextObjectRes& resource)
{
    const std::shared_ptr<IXCommentNode> note = branch.addTextnote();
    note->setTitle(withoutLineEnds(resource.text()));
    const std::optional<QByteArray>& rtf = resource.terRtfData();
    QString reason;
    if (rtf && !rtf->isEmpty()) {
        PLDocumentAttributes attributes;
        if (const std::optional<PLAttributedString> text = PLRTFReader::read(*rtf, &attributes)) {
            note->setText(*text);
            note->setAttributes(attributes);
            return;
        }
        // RTF is there but could not be read, which is a different reason from the next case,
        // where the text exists only in another form.
        reason = PLLocalizedStrings::string(QStringLiteral("PartialImport_Bad_TextNote_Msg"));
    } else if ((resource.terTextData() && !resource.terTextData()->isEmpty()) || !resource.internalText().isEmpty()) {
        reason = PLLocalizedStrings::string(QStringLiteral("PartialImport_Old_TextNote__Msg"));
    } else {
        return;
    }
    // The warning is raised on the branch and points at the note through its reference key.
    branch.warning(IXWarningMessage(QStringLiteral("IXPImportInvalidTextNote")).arg(reason),
                   {{IXWarning::ReferenceNodeKey, IXWarning::nodeValue(note)}});
}

// A null link is allowed: each cast then gives null and the result is SubtypeNone. addReference
// relies on this for buttons and text objects that have no link.
int IXWINBranchImporter::linkTypeForWindowsObjectLink(const IXWINObjectLink* link)
{
    if (dynamic_cast<const IXWINUrlLink*>(link)) return IXReferenceNode::SubtypeWeb;
    if (dynamic_cast<const IXWINMailLink*>(link)) return IXReferenceNode::SubtypeMail;
    if (const auto* file = dynamic_cast<const IXWINFileLink*>(link)) {
        // Only the last character tells a folder from a file, and the disk is not consulted:
        // "C:\Maps\" is a folder, "C:\Maps" a file.
        const QString target = file->linkTarget();
        return target.endsWith(QLatin1Char('\\')) || target.endsWith(QLatin1Char('/')) ? IXReferenceNode::SubtypeFolder
                                                                                       : IXReferenceNode::SubtypeFile;
    }
    return IXReferenceNode::SubtypeNone;
}

// Decides by the exact storage label. Only "CTextObjectRes" looks further, at its link, because
// the label alone does not say what it leads to. An unknown label gives SubtypeNone, and the
// attachment is still made.
int IXWINBranchImporter::attachmentTypeForWindowsObjectRes(const IXWINObjectRes& resource)
{
    const QString& label = resource.originalStorageLabel();
    if (label == QLatin1String("CTextDocObjectRes")) return IXReferenceNode::SubtypeText;
    if (label == QLatin1String("CImageObjectRes")) return IXReferenceNode::SubtypePicture;
    if (label == QLatin1String("CVideoObjectRes")) return IXReferenceNode::SubtypeVideo;
    if (label == QLatin1String("CSoundObjectRes")) return IXReferenceNode::SubtypeSound;
    if (label == QLatin1String("CFlashObjectRes")) return IXReferenceNode::SubtypeFlash;
    if (label == QLatin1String("CTextObjectRes")) return linkTypeForWindowsObjectLink(resource.link());
    return IXReferenceNode::SubtypeNone;
}

// Gives the native form of a link's target, or an empty string for a link of no known kind. A file
// link that carries its data has that data written out as a side effect.
QString IXWINBranchImporter::targetRefFromLink(const IXWINObjectLink& link)
{
    int location = IXReferenceNode::LocationNone;
    switch (linkTypeForWindowsObjectLink(&link)) {
    case IXReferenceNode::SubtypeWeb:
        location = IXReferenceNode::LocationWeb;
        break;
    case IXReferenceNode::SubtypeFolder:
    case IXReferenceNode::SubtypeFile:
        location = IXReferenceNode::LocationFile;
        break;
    case IXReferenceNode::SubtypeMail:
        location = IXReferenceNode::LocationMail;
        break;
    default:
        return QString();
    }
    QString text = link.linkTarget();
    if (const auto* file = dynamic_cast<const IXWINFileLink*>(&link))
        if (const std::optional<QByteArray> data = file->linkData()) {
            // The written copy replaces the stored path; if the write returns no path, the stored
            // one is used after all.
            const QString copy = m_context.embeddedFiles.write(*data, text);
            if (!copy.isEmpty()) text = copy;
        }
    // Runs after the copy has been chosen, so a stored path and the path of a written copy are
    // both resolved. Mail targets skip this step and the web one.
    if (location == IXReferenceNode::LocationFile) text = m_context.embeddedFiles.resolved(text);
    if (location == IXReferenceNode::LocationWeb) return webTargetRef(text);
    return IXReferenceNode::targetRefWithLocation(location, text);
}

void IXWINBranchImporter::addReference(IXBranchNode& branch, IXWINObjectRes& resource)
{
    // Text notes and connections are resources too, so they are sorted out first; past this point
    // every resource becomes an attachment.
    if (const auto* textNote = dynamic_cast<const IXWINInternalTextObjectRes*>(&resource)) {
        addTextNote(branch, *textNote);
        return;
    }
    if (const auto* relation = dynamic_cast<const IXWINBranchRelationObjectRes*>(&resource)) {
        m_floating.addConnection(branch, *relation);
        return;
    }
    // A button is typed by what its link leads to and not by its label, and it is flagged so that
    // it shows as a button.
    const bool button = dynamic_cast<const IXWINButtonObjectRes*>(&resource) != nullptr;
    const int type
        = button ? linkTypeForWindowsObjectLink(resource.link()) : attachmentTypeForWindowsObjectRes(resource);
    const std::shared_ptr<IXReferenceNode> attachment = branch.addAttachmentWithType(type);
    if (button) attachment->setHtmlShowAsButton(true);
    if (const IXWINObjectLink* link = resource.link()) {
        const QString target = targetRefFromLink(*link);
        // A picture with a link keeps its picture subtype, and the link hangs below it as a
        // related reference with a type of its own. For other kinds the target goes on the
        // attachment itself.
        if (type == IXReferenceNode::SubtypePicture && !button) {
            const std::shared_ptr<IXReferenceNode> related = attachment->addRelatedLink();
            related->setType(IXReferenceNode::TypeLink);
            related->setSubtype(linkTypeForWindowsObjectLink(link));
            if (!target.isEmpty()) related->setTargetRef(target);
        } else if (!target.isEmpty()) {
            attachment->setTargetRef(target);
        }
    } else if (!button) {
        // Without a link the resource stands for a file. Embedded data is written out first; a
        // path without data is resolved unless isMMCPath accepts it. The final path is tested
        // again, because those paths are stored as target references and the others as file paths.
        QString path = resource.path();
        if (const std::optional<QByteArray> data = resource.resourceData()) {
            const QString copy = m_context.embeddedFiles.write(*data, path);
            if (!copy.isEmpty()) path = copy;
        } else if (!UTStrings::isMMCPath(path)) {
            path = m_context.embeddedFiles.resolved(path);
        }
        if (UTStrings::isMMCPath(path))
            attachment->setTargetRef(path);
        else if (!path.isEmpty())
            attachment->setFilePath(path);
    }
    attachment->setIncludeInExport(resource.includeInExport());
    attachment->setTitle(resource.text());
}

// Collects the node's looks into a plain value and touches no branch, so applyStyles can compare
// it with earlier ones before anything is written.
IXWINBranchImporter::OwnStyle IXWINBranchImporter::ownStyleOf(const IXWINNode& node) const
{
    OwnStyle own;
    own.collapsed = node.collapsed();
    const IXWINBaseView* shape = node.baseView();
    const auto* square = dynamic_cast<const IXWINMainNodeShapeSquare*>(shape);
    const auto* main = dynamic_cast<const IXWINMainNode*>(shape);
    const auto* sub = dynamic_cast<const IXWINSubNode*>(shape);
    // A node without a shape passes an empty label and gets frame type 0.
    own.frameType = IXWINConvertingUtility::convertWinStorageLabelToBranchStyleFrameType(
        shape ? shape->originalStorageLabel() : QString());
    own.square = square != nullptr;
    if (square) {
        own.fillAngle = square->gradientIsHrz() ? 90 : 0;
        own.roundness = float(square->borderRoundness());
        own.altFill = square->rootColor1();
    }
    // The square shape is tested first, so it gets fill type 2 even if it is a main node as well;
    // other main and sub nodes get 1, anything else 0.
    own.fillType = square ? 2 : (main || sub) ? 1 : 0;
    if (main)
        own.fill = main->bgColor().resolved(m_context.colorList);
    else if (sub)
        own.fill = sub->bgColor().resolved(m_context.colorList);
    if (const IXWINTextView* text = node.objectForType<IXWINTextView>()) {
        own.textColor = text->textColor().resolved(m_context.colorList);
        own.textBackground = text->bgColor().resolved(m_context.colorList);
        if (const std::optional<PLFont>& font = text->font()) {
            // Only the last font is remembered: the run A, A, B, A is converted three times, the
            // second A being the one that is saved.
            if (!m_lastFont || m_lastFont->first != *font) m_lastFont.emplace(*font, font->toQFont());
            own.font = m_lastFont->second;
        }
    }
    return own;
}

// Frame and fill type are written even when 0, while an absent optional leaves the inherited value
// in force. Whatever is set here must come from OwnStyle, since equal OwnStyle values are taken to
// mean equal styles.
void IXWINBranchImporter::setOwnStyle(IXBranchNode& branch, const OwnStyle& wanted)
{
    branch.setCollapsed(wanted.collapsed, false);
    const std::shared_ptr<IXStyleNode> own = branch.style();
    own->setValue(IXStyle::BranchFrameType, wanted.frameType);
    if (wanted.square) own->setValue(IXStyle::BranchFrameFillAngle, wanted.fillAngle);
    if (wanted.square) own->setValue(IXStyle::BranchFrameLineRoundness, wanted.roundness);
    own->setValue(IXStyle::BranchFillType, wanted.fillType);
    // The second colour goes in only together with a first one.
    if (wanted.fill) {
        own->setValue(IXStyle::BranchFrameFillColor, *wanted.fill);
        if (wanted.altFill) own->setValue(IXStyle::BranchFrameFillAltColor, *wanted.altFill);
    }
    if (wanted.textColor) own->setValue(IXStyle::BranchTextColor, *wanted.textColor);
    if (wanted.textBackground) own->setValue(IXStyle::BranchTextBackgroundColor, *wanted.textBackground);
    if (wanted.font) own->setFont(IXStyle::BranchText, *wanted.font);
}

// Writes to two places: line and collapser values to the style of the node's level, the rest to
// the branch itself. All nodes of a level share that level style, so the one walked last decides:
// line widths 2 and then 3 leave 3.
void IXWINBranchImporter::applyStyles(IXBranchNode& branch, const IXWINNode& node)
{
    const int level = branch.level();
    // Only levels 0 to 3 have a level style here. The sum relies on their type numbers following
    // the root's without a gap.
    const std::shared_ptr<IXStyleNode> levelStyle
        = level <= 3 ? m_context.document->styleSheet()->styleForMaster(IXStyleTypeRootBranch + level) : nullptr;
    // The level's values first: the branch's own values never read them (line, collapser).
    if (levelStyle) {
        const IXWINBranchView* line = node.branchView();
        // Written for every node of these levels, 0 when there is no line view; width, colour and
        // collapser are written only where the node has them.
        levelStyle->setValue(IXStyle::BranchLineType,
                             IXWINConvertingUtility::convertWinStorageLabelToBranchStyleLineType(
                                 line ? line->originalStorageLabel() : QString()));
        if (const auto* mmvSub = dynamic_cast<const IXWINMMVSubNode*>(node.baseView()))
            levelStyle->setValue(IXStyle::BranchLineWidth, float(mmvSub->lineWidth()));
        if (line)
            if (const auto color = line->branchColor().resolved(m_context.colorList))
                levelStyle->setValue(IXStyle::BranchLineColor, *color);
        if (node.collapsedView())
            levelStyle->setValue(IXStyle::BranchCollapserType,
                                 IXWINConvertingUtility::convertWinStorageLabelToBranchCollapserType(
                                     node.collapsedView()->originalStorageLabel()));
    }
    const OwnStyle wanted = ownStyleOf(node);
    const std::shared_ptr<IXStyleNode> own = branch.style();
    // Branches styled alike (most of a map) share the values of the first one so styled, for
    // as long as nothing they inherit from has changed: the same values, made and kept once.
    // Roots hold their place besides, and a sheet with a master sheet gives each node more.
    const bool alike
        = level > 0 && own->attributes().isEmpty() && own->styleSheet() && !own->styleSheet()->masterStyleSheet();
    std::vector<IXStyleAttributes> inherited;
    if (alike) {
        // Taken after the level style was written above, so a change made by this very node is
        // seen and empties the list.
        inherited = inheritedValues();
        if (!sameValues(inherited, m_sharedStylesInherited)) m_sharedStyles.clear();
        for (const auto& [style, values] : m_sharedStyles) {
            // The master must match too: the same own values over another master would give a
            // different look.
            if (style == wanted && values->master() == own->master()) {
                own->styleSheet()->shareAttributes(*own, *values);
                return;
            }
        }
    }
    setOwnStyle(branch, wanted);
    // Compared again because an entry is valid only for the inherited values it was made under; if
    // writing the style moved them, it is not kept.
    if (alike && sameValues(inherited, inheritedValues())) {
        // The oldest entry makes room, so the ninth distinct style pushes out the first.
        if (m_sharedStyles.size() >= SharedStyleCount) m_sharedStyles.erase(m_sharedStyles.begin());
        m_sharedStyles.emplace_back(wanted, own);
        m_sharedStylesInherited = std::move(inherited);
    }
}

// Masters come first, in sheet order, and the document's style last; sameValues compares by
// position and depends on that order.
std::vector<IXStyleAttributes> IXWINBranchImporter::inheritedValues() const
{
    std::vector<IXStyleAttributes> values;
    const std::shared_ptr<IXStyleSheetNode> sheet = m_context.document->styleSheet();
    values.reserve(std::size_t(sheet->masters().size()) + 1);
    for (const auto& master : sheet->masters()) values.push_back(master->attributes());
    values.push_back(m_context.document->style()->attributes());
    return values;
}

bool IXWINBranchImporter::sameValues(const std::vector<IXStyleAttributes>& a, const std::vector<IXStyleAttributes>& b)
{
    // A master added since then shows as a different length. The initial empty list never matches
    // either, as a snapshot holds at least the document's entry.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!a[i].isSharedWith(b[i])) return false;
    return true;
}
