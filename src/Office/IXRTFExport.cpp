/*
 * Builds the rich text of a branch and its subtree in one depth-first walk. attributedString
 * appends the title and the map's picture, then has a Writer append each exported branch as the
 * walk enters it and advance that level's counter when the walk leaves it. The counters give the
 * section numbers, and a connection to a branch that has no number yet leaves only a position
 * behind. finished() fills those positions once the walk is over, so it must come last. Every
 * embedded picture takes its name from one process-wide counter.
 */
#include "Office/IXRTFExport.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXConnectionNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXPictureNode.h"
#include "DocumentModel/IXReferenceNode.h"
#include "DocumentModel/IXWarning.h"
#include "Office/IXOfficeExportSupport.h"
#include "Office/IXRTFExportOptions.h"
#include "Platform/Drawing/PLImage.h"
#include "Platform/System/PLLocalizedStrings.h"
#include "Platform/Text/PLFont.h"
#include "Platform/Text/PLTextAttachment.h"
#include "Utilities/UTPacedProgress.h"

#include <QBuffer>
#include <QColor>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <vector>

const QString IXRTFExport::EndParagraph = QStringLiteral("\n");

namespace {

using Options = IXRTFExportOptions;

// The embedded files' numbers, continuing across exports.
unsigned nextImageNumber = 1;
unsigned nextTextNoteNumber = 1;

const QString TitleFont = QStringLiteral("Arial");
const QString HeadingFont = QStringLiteral("Arial-BoldMT");
// Used both to issue the warning and, in the Writer's constructor, to recognise those already
// listed; both uses need the same key.
const QString WarningKey = QStringLiteral("RTFExportAttachmentWasNotExported");

// Title 24, then 14, 12 and 11 points for levels 1 to 3; a deeper or negative level gets 10.
double sizeForLevel(int level)
{
    static constexpr double sizes[] = {24, 14, 12, 11};
    return level >= 0 && level < 4 ? sizes[level] : 10;
}

// Empty bytes stand for a null picture as well as for one that fails to encode, and
// appendNumberedPNG then adds nothing.
QByteArray pngData(const QImage& image)
{
    if (image.isNull()) return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return {};
    return bytes;
}

void appendAttachment(PLAttributedString& text, const QString& name, const QByteArray& contents,
                      QSizeF displaySize = {})
{
    text.append(PLAttributedString::fromAttachment(PLTextAttachment::make(name, contents, displaySize)));
}

// The encoded picture as the next numbered image; nothing (false) for no bytes.
bool appendNumberedPNG(PLAttributedString& text, const QByteArray& png, QSizeF displaySize = {})
{
    if (png.isEmpty()) return false;
    appendAttachment(text, QStringLiteral("image%1.png").arg(nextImageNumber++), png, displaySize);
    return true;
}

// The text area of the page readers give an RTF file that names none (Letter with margins of
// 1.25 in at the sides and 1 in at the top and bottom), in points, less a line at the bottom
// since the picture's line stands a little taller than the picture.
const QSizeF PageTextArea(432, 630);

// A picture larger than the page's text area is cut at its margin: it is shown scaled down
// to fit, its pixels kept. Empty (its natural size) for a picture that fits.
QSizeF sizeWithinPage(const QImage& picture)
{
    // Dots per metre times 0.0254 are dots per inch. A picture without a resolution counts as 72,
    // so one pixel becomes one point.
    const auto dpi = [](int dotsPerMeter) { return dotsPerMeter > 0 ? dotsPerMeter * 0.0254 : 72.0; };
    const QSizeF natural(picture.width() * 72.0 / dpi(picture.dotsPerMeterX()),
                         picture.height() * 72.0 / dpi(picture.dotsPerMeterY()));
    if (natural.isEmpty() || (natural.width() <= PageTextArea.width() && natural.height() <= PageTextArea.height()))
        return {};
    // For example, 3000 x 1500 pixels at 300 dots per inch are 720 x 360 points; the width is the
    // tighter limit, so the result is 432 x 216.
    return natural.scaled(PageTextArea, Qt::KeepAspectRatio);
}

// Collects the text together with what numbering needs: the counters, the numbers given so far and
// the references still open. Calls must follow the walk: writeBranch on entering a branch, advance
// after its subtree, finished at the end.
class Writer {
public:
    Writer(const IXDocumentNode& document, const IXOptionSet& options)
        : m_options(options)
    {
        // Counting starts at 1, so the first branch of a level is numbered 1 before any advance.
        // Entry 0 is never printed.
        m_counters.fill(1);
        // The floating objects by the node they stand by, found once (pictures first).
        for (const auto* list : {&document.pictures(), &document.comments()})
            for (const auto& floating : *list)
                if (const auto target = floating->floatingTargetNode())
                    m_floating[target.get()].append(floating);
        // Attachments warned about by an earlier export are not warned about again.
        const auto model = IXWarning::warningWithMessage(IXWarningMessage(WarningKey), nullptr);
        // Warnings are matched by title and message against a model built from the same key, and
        // remembered by their owner, the attachment.
        for (const auto& listed : document.warnings())
            if (listed->title() == model->title() && listed->message() == model->message())
                if (const auto owner = listed->owner()) m_warned.insert(owner.get());
    }

    // Callers may only append through this reference: pending references hold offsets into the
    // text, which an insertion further up would shift.
    PLAttributedString& text() { return m_text; }

    // Steps 1-10 of one branch; whether it is numbered.
    bool writeBranch(IXBranchNode& branch)
    {
        const int level = branch.level();
        const double size = sizeForLevel(level);
        const auto alignment = level == 0 ? PLParagraphStyle::Alignment::Center : PLParagraphStyle::Alignment::Left;
        // The stored limit is capped at 9, the last index of the counters. Level 0 counts as
        // numbered although no number is printed for it, so its connections show section numbers
        // and its advance resets level 1.
        const bool numbered
            = level <= std::min(m_options.value(Options::NumberingUntil), IXRTFExport::NumberingLevels - 1)
            && level >= 0;
        // Level 0 gets no heading here, because attributedString has already written the exported
        // branch's title.
        if (level > 0) {
            if (numbered) {
                QStringList parts;
                // With the counters of levels 1 to 3 at 2, 1 and 4, a level 3 branch gets "2.1.4
                // ".
                for (int at = 1; at <= level; ++at) parts << QString::number(m_counters[at]);
                const QString section = parts.join(QLatin1Char('.')) + QLatin1Char(' ');
                // Recorded before the branch's connections are written, so that later lookups,
                // even from this branch itself, find the number.
                m_sections.insert(&branch, section);
                PLTextAttributes attributes;
                attributes.font = PLFont::fromName(HeadingFont, size);
                // The number has no line end, so the title appended next shares its paragraph.
                m_text.append(section, attributes);
            }
            IXRTFExport::addTextParagraph(m_text, branch.title(), HeadingFont, size, alignment);
        }
        if (m_options.value(Options::ExportBranchPictures) && branch.picture() && branch.picture()->includeInExport())
            addImageParagraph(branch.picture()->image());
        if (m_options.value(Options::ExportTextNotes))
            for (const auto& note : branch.textnotes())
                if (note->includeInExport()) appendParagraph(note->text());
        // No single option covers attachments; writeAttachment picks the option by subtype.
        for (const auto& attachment : branch.attachments())
            if (attachment->includeInExport()) writeAttachment(*attachment);
        // Pictures come before comments, in the order the constructor filled the index. The kind
        // is checked before each cast, since the list holds plain nodes.
        for (const auto& floating : m_floating.value(&branch)) {
            if (floating->isComment() && m_options.value(Options::ExportFloatingComments)
                && static_cast<IXCommentNode&>(*floating).includeInExport()) {
                const PLAttributedString text = static_cast<IXCommentNode&>(*floating).text();
                if (!text.isEmpty()) appendParagraph(text);
            } else if (floating->isPicture() && m_options.value(Options::ExportFloatingPictures)) {
                addImageParagraph(static_cast<IXPictureNode&>(*floating).image());
            }
        }
        if (m_options.value(Options::ExportComments) && branch.comment()) {
            const PLAttributedString text = branch.comment()->text();
            if (!text.isEmpty()) appendParagraph(text);
        }
        if (m_options.value(Options::ExportBranchConnections))
            for (const auto& connection : branch.connections()) writeConnection(*connection, numbered);
        // The caller keeps this answer and advances the counter only for a numbered branch.
        return numbered;
    }

    // Step 12.
    void advance(int level)
    {
        if (level < 0 || level >= IXRTFExport::NumberingLevels) return;
        ++m_counters[level];
        // Resetting just the next level is enough, since a deeper counter was reset when its own
        // parent advanced. After "1.2" and its parent "1" are done, level 1 stands at 2 and level
        // 2 at 1 again, so "2" and "2.1" follow.
        if (level + 1 < IXRTFExport::NumberingLevels) m_counters[level + 1] = 1;
    }

    // The text with every pending section reference filled, in one pass.
    PLAttributedString finished() const
    {
        if (m_pending.empty()) return m_text;
        PLAttributedString result;
        int from = 0;
        // Positions ascend because the text only grew while they were recorded. They count in the
        // unfilled text, so a second text is built instead of inserting in place. With positions
        // 40 and 90 in 120 characters, the result is 0 to 40, a number, 40 to 90, a number, 90 to
        // 120.
        for (const Pending& pending : m_pending) {
            if (pending.position > from) result.append(m_text.substring(PLRange(from, pending.position - from)));
            // A branch never numbered (not exported, or below the numbering) leaves it empty.
            const QString section = m_sections.value(pending.target);
            if (!section.isEmpty()) result.append(section, pending.attributes);
            // No characters are skipped, since no placeholder was written at the position.
            from = pending.position;
        }
        if (from < m_text.length()) result.append(m_text.substring(PLRange(from, m_text.length() - from)));
        return result;
    }

private:
    // A place in m_text where a section number is still to go. The target serves only as a key
    // into m_sections, and the attributes give the number the look of its line.
    struct Pending {
        int position;
        const IXBranchNode* target;
        PLTextAttributes attributes;
    };

    void appendParagraph(const PLAttributedString& text)
    {
        m_text.append(text);
        m_text.append(IXRTFExport::EndParagraph, {});
    }

    void addImageParagraph(const QImage& image)
    {
        // The line end depends on the result, so a picture that adds nothing leaves no blank
        // paragraph. No display size is passed here; only the map's picture is fitted to the page.
        if (IXRTFExport::addImage(m_text, image)) m_text.append(IXRTFExport::EndParagraph, {});
    }

    void writeAttachment(IXReferenceNode& attachment)
    {
        const int subtype = attachment.subtype();
        if (subtype == IXReferenceNode::SubtypePicture) {
            // This option governs attached pictures under both methods; a method that is neither
            // link nor embedded writes nothing.
            if (!m_options.value(Options::IncludeHyperlinks)) return;
            if (m_options.value(Options::PictureExportMethod) == Options::PictureAsLink) {
                writeLink(attachment);
            } else if (m_options.value(Options::PictureExportMethod) == Options::PictureEmbedded) {
                const std::optional<QByteArray> data = attachment.targetData();
                // Missing data or a null decoded picture adds no paragraph.
                if (data) addImageParagraph(PLImage::decodedImage(*data));
            }
            return;
        }
        // Links (0-4), text files, videos, sounds and animations: a link when their option is on.
        static const IXOptionKey<bool>* const linkOptions[] = {&Options::IncludeHyperlinks,
                                                               &Options::IncludeHyperlinks,
                                                               &Options::IncludeHyperlinks,
                                                               &Options::IncludeHyperlinks,
                                                               &Options::IncludeHyperlinks,
                                                               &Options::IncludeTextFiles,
                                                               nullptr,
                                                               &Options::IncludeVideoFiles,
                                                               &Options::IncludeSoundFiles,
                                                               &Options::IncludeFlashFiles};
        // The table is indexed by subtype, so its order must follow the subtype numbers. Entry 6
        // has no option and must not get this far, as it would be dereferenced. An attachment
        // whose option is off is left out without a warning.
        if (subtype >= 0 && subtype < int(std::size(linkOptions))) {
            if (m_options.value(*linkOptions[subtype])) writeLink(attachment);
            return;
        }
        // Anything else RTF cannot hold: said once per attachment.
        if (!m_warned.contains(&attachment)) {
            // Remembered at once, so that the same attachment met again adds no second warning.
            m_warned.insert(&attachment);
            attachment.warning(IXWarningMessage(WarningKey));
        }
    }

    // Step 7: "title <target>" linked to the target, a mail address or a path made a URL.
    void writeLink(IXReferenceNode& attachment)
    {
        const IXTargetValue value = attachment.targetValue();
        QString target;
        if (value.kind() == IXTargetValue::Kind::URL)
            target = value.url().toString();
        else if (value.kind() == IXTargetValue::Kind::Text
                 && attachment.targetLocation() != IXReferenceNode::LocationNone)
            target = value.text();
        else  // A scheme with no location of its own ("tel:", "news:") stays: alone, its rest is no file.
            target = attachment.targetRef();
        // Title "Plan" with target "plan.txt" shows as "Plan <plan.txt>"; if one is empty the
        // other stands alone, and if both are, no paragraph is written.
        const QString title = attachment.title();
        QString shown;
        if (!title.isEmpty() && !target.isEmpty())
            shown = QStringLiteral("%1 <%2>").arg(title, target);
        else
            shown = title.isEmpty() ? target : title;
        if (shown.isEmpty()) return;
        PLTextAttributes attributes;
        if (!target.isEmpty()) {
            // The colon is tested first so that a target already carrying a scheme, such as
            // "tel:", is linked as it stands. Only then do mail targets get their prefix and the
            // rest become file URLs.
            if (target.contains(QLatin1Char(':')))
                attributes.link = target;
            else if (attachment.targetLocation() == IXReferenceNode::LocationMail)
                attributes.link = QStringLiteral("mailto:") + target;
            else
                attributes.link = IXOfficeExportSupport::fileURL(target);
        }
        m_text.append(shown, attributes);
        m_text.append(IXRTFExport::EndParagraph, {});
    }

    // Step 10: the blue line; a target not numbered yet gets its number at the end.
    void writeConnection(IXConnectionNode& connection, bool numbered)
    {
        if (!connection.includeInExport()) return;
        const auto target = std::dynamic_pointer_cast<IXBranchNode>(connection.targetNode());
        // A target that is no branch, or is itself excluded from the export, drops the whole line.
        if (!target || !target->includeInExport()) return;
        const QString title = target->title();
        PLTextAttributes attributes;
        attributes.foregroundColor = QColor(Qt::blue);
        // Both values go in with one arg call, so a "%2" inside a title is not taken for a place
        // marker.
        const QString before = QStringLiteral("%1: %2: ").arg(title, PLLocalizedStrings::string(QStringLiteral("See section")));
        m_text.append(before, attributes);
        // This is about the branch the connection starts from: below the numbering limit its lines
        // carry no section number, even if the target has one.
        if (numbered) {
            const auto known = m_sections.constFind(target.get());
            if (known != m_sections.constEnd())
                m_text.append(*known, attributes);
            else
                m_pending.push_back({m_text.length(), target.get(), attributes});
        }
        m_text.append(QStringLiteral(" ") + title, attributes);
        m_text.append(IXRTFExport::EndParagraph, {});
    }

    // Held by reference, so the option set must outlive the writer.
    const IXOptionSet& m_options;
    PLAttributedString m_text;
    std::array<unsigned, IXRTFExport::NumberingLevels> m_counters {};
    QHash<const IXBranchNode*, QString> m_sections;
    std::vector<Pending> m_pending;
    QHash<const IXNode*, QList<std::shared_ptr<IXNode>>> m_floating;
    QSet<const IXNode*> m_warned;
};

// Leaves out an excluded branch with its whole subtree, just as the export walk does, so that the
// progress fractions fit. An explicit stack keeps deep maps off the call stack.
qsizetype countExported(const std::shared_ptr<IXBranchNode>& branch)
{
    qsizetype count = 0;
    std::vector<IXBranchNode*> stack {branch.get()};
    while (!stack.empty()) {
        IXBranchNode* next = stack.back();
        stack.pop_back();
        if (!next->includeInExport()) continue;
        ++count;
        for (const auto& child : next->branches()) stack.push_back(child.get());
    }
    return count;
}

}  // namespace

void IXRTFExport::addTextParagraph(PLAttributedString& text, const QString& string, const QString& fontName,
                                   double pointSize, PLParagraphStyle::Alignment alignment)
{
    PLTextAttributes attributes;
    attributes.font = PLFont::fromName(fontName, pointSize);
    PLParagraphStyle paragraph;
    paragraph.alignment = alignment;
    attributes.paragraphStyle = paragraph;
    // The line end carries the same attributes, so the alignment covers the whole paragraph
    // including its terminator.
    text.append(string + EndParagraph, attributes);
}

bool IXRTFExport::addImage(PLAttributedString& text, const QImage& image)
{
    return appendNumberedPNG(text, pngData(image));
}

bool IXRTFExport::addRTFD(PLAttributedString& text, const QByteArray& rtfd)
{
    if (rtfd.isEmpty()) return false;
    appendAttachment(text, QStringLiteral("textNote%1.rtfd").arg(nextTextNoteNumber++), rtfd);
    return true;
}

std::optional<PLAttributedString> IXRTFExport::attributedString(IXDocumentNode& document,
                                                                const std::shared_ptr<IXBranchNode>& branch,
                                                                const MapPicture& mapPicture,
                                                                const UTProgress& progress, PLError* error)
{
    if (!branch) {
        PLSetError(error, PLError(QStringLiteral("Ideaflux"), 1,
                                  {{PLError::FailureReasonKey, QStringLiteral("There is no branch to export.")}}));
        return std::nullopt;
    }
    // Asking for the options can change the document, since an empty stored set is filled with the
    // defaults first; the export then works on a copy.
    const QVariantMap stored = Options::optionsForDocument(document);
    const IXOptionSet options(stored);
    Writer writer(document, options);
    const QString label = QStringLiteral("Exporting to RTF");
    if (!UTProgressReport::report(progress, label, 0)) {
        PLSetError(error, UTProgressReport::cancelledError());
        return std::nullopt;
    }
    // The title is written even when the branch itself is excluded from the export; the walk below
    // then adds nothing.
    addTextParagraph(writer.text(), branch->title(), TitleFont, 24, PLParagraphStyle::Alignment::Center);
    if (options.value(Options::ExportMapView) && mapPicture) {
        // A large map's picture takes seconds to draw and encode: reported at a pace.
        UTPacedProgress paced(progress, label, 0);
        const QImage picture = mapPicture(branch, paced.question());
        // A picture whose drawing was stopped is not encoded.
        const std::optional<QByteArray> png
            = paced.isStopped() ? std::nullopt
                                : paced.whileWorking<QByteArray>([picture] { return pngData(picture); });
        // No value means the user stopped. A null picture gives empty bytes instead, which pass
        // here and are skipped below.
        if (!png) {
            PLSetError(error, UTProgressReport::cancelledError());
            return std::nullopt;
        }
        if (appendNumberedPNG(writer.text(), *png, sizeWithinPage(picture))) writer.text().append(EndParagraph, {});
    }

    // Depth first in map order; a branch's counters advance after its subtree.
    struct Frame {
        // One branch on the current path: the index of its next child, and whether leaving it
        // advances a counter.
        IXBranchNode* branch;
        qsizetype next;
        bool numbered;
    };
    // At least 1, so the division below stays defined. The first branch is not counted in done:
    // with 2048 exported branches the only report inside the loop is 1024 / 2048, or 0.5.
    const double total = double(std::max<qsizetype>(1, countExported(branch)));
    qsizetype done = 0;
    std::vector<Frame> stack;
    if (branch->includeInExport()) stack.push_back({branch.get(), 0, writer.writeBranch(*branch)});
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next < top.branch->branches().size()) {
            // The index moves on before the push below, which may reallocate the stack and leave
            // top dangling; the loop then fetches top anew.
            IXBranchNode* child = top.branch->branches().at(top.next++).get();
            // A skipped child advances no counter, so the numbers of its exported siblings have no
            // gap.
            if (!child->includeInExport()) continue;
            if (++done % 1024 == 0 && !UTProgressReport::report(progress, label, done / total)) {
                PLSetError(error, UTProgressReport::cancelledError());
                return std::nullopt;
            }
            stack.push_back({child, 0, writer.writeBranch(*child)});
            continue;
        }
        // Only now, since the descendants' numbers contain this branch's counter.
        if (top.numbered) writer.advance(top.branch->level());
        stack.pop_back();
    }
    // Every exported branch has been visited by now, so forward references can be resolved.
    PLAttributedString text = writer.finished();
    if (!UTProgressReport::report(progress, label, 1)) {
        PLSetError(error, UTProgressReport::cancelledError());
        return std::nullopt;
    }
    return text;
}
