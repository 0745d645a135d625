/*
 * Supplies the picture of a node whose target names its bytes, decoding on demand and remembering
 * the outcome. image() is the centre: it returns the kept picture, or a placeholder while a failed
 * attempt is recent, and otherwise reads and decodes the target. Sizes are worked out from what
 * image() returns, so asking for a size may trigger a read. The state is the kept picture and the
 * time of the last failure, and a change of target clears both. Reading and writing XML build on
 * the reference base and add the connection.
 */
#include "DocumentModel/IXPictureNode.h"

#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXMCStoredItem.h"
#include "DocumentModel/IXPictureNodeObserver.h"
#include "DocumentModel/IXPropertyNames.h"
#include "Platform/Core/PLAssert.h"
#include "Platform/Drawing/PLImage.h"
#include "Platform/Drawing/PLNamedImages.h"

#include <cmath>

namespace {

IXPictureNode::Clock& installedClock()
{
    static IXPictureNode::Clock clock;
    return clock;
}

std::chrono::steady_clock::time_point now()
{
    const IXPictureNode::Clock& clock = installedClock();
    return clock ? clock() : std::chrono::steady_clock::now();
}

}  // namespace

IXPictureNode::IXPictureNode()
{
    initType(TypePicture, SubtypeNone);
}

// The kept picture and the failure time are not copied, so the copy reads for itself on its first
// image().
IXPictureNode::IXPictureNode(const IXPictureNode& other)
    : UTObserver()
    , IXFloatingReferenceNode(other)
{
}

IXPictureNode::~IXPictureNode() = default;

std::shared_ptr<IXNode> IXPictureNode::copy() const
{
    return std::shared_ptr<IXNode>(new IXPictureNode(*this));
}

void IXPictureNode::setClock(Clock clock)
{
    installedClock() = std::move(clock);
}

QImage IXPictureNode::image()
{
    if (!m_image.isNull()) return m_image;
    const auto attempt = now();
    // After a failure at 0 ms, a call at 1999 ms returns the placeholder without reading, and one
    // at 2000 ms tries again.
    if (m_failedAt && attempt - *m_failedAt < RetryInterval) return PLNamedImages::imageNamed(QStringLiteral("notfound"));
    // A catalog picture is decoded once by its item and shared by every node showing it; the
    // item is looked up once per attempt.
    std::optional<QByteArray> data;
    if (targetLocation() == LocationCatalog) {
        const std::shared_ptr<IXMCStoredItem> item = targetValue().catalogItem();
        const QImage shared = item ? item->image() : QImage();
        if (!shared.isNull()) {
            m_image = shared;
            m_failedAt.reset();
            return m_image;
        }
        if (item) data = readTargetFile(item->filePath());
    } else {
        data = targetData();
    }
    const bool hasData = data && !data->isEmpty();
    if (hasData) {
        const QImage decoded = PLImage::decodedImage(*data);
        if (!decoded.isNull()) {
            m_image = decoded;
            m_failedAt.reset();
            return m_image;
        }
    }
    // A node without a target has not failed: no time is recorded and no placeholder is shown.
    if (!hasData && targetRef().isEmpty()) return QImage();
    m_failedAt = attempt;
    return PLNamedImages::imageNamed(QStringLiteral("notfound"));
}

PLSize IXPictureNode::imageSize()
{
    const QImage picture = image();
    if (picture.isNull()) return PLSize();
    // Pixels divided by the device pixel ratio: 200 x 100 pixels at ratio 2 give 100 x 50.
    const QSizeF size = picture.deviceIndependentSize();
    return PLSize(float(size.width()), float(size.height()));
}

PLSize IXPictureNode::adjustSize(PLSize size)
{
    // Comparisons that a NaN fails leave the limit, so nothing outside them comes back.
    const double proposedWidth = std::max(double(MinSize.width), size.width <= MaxSize.width ? double(size.width) : double(MaxSize.width));
    const double proposedHeight = std::max(double(MinSize.height), size.height <= MaxSize.height ? double(size.height) : double(MaxSize.height));
    const PLSize natural = imageSize();
    if (natural.width <= 0 || natural.height <= 0) return PLSize(float(proposedWidth), float(proposedHeight));

    const double naturalWidth = natural.width;
    const double naturalHeight = natural.height;
    // Natural 200 x 100 and proposed 300 x 100 give factors 1.5 and 1, a mean of 1.25 and a result
    // of 250 x 125.
    const double scale = (proposedWidth / naturalWidth + proposedHeight / naturalHeight) * 0.5;
    double width = std::ceil(naturalWidth * scale);
    double height = std::ceil(naturalHeight * scale);
    // A side below the minimum is raised to it and the other side follows the proportions.
    if (height < MinSize.height) {
        // Natural 400 x 20 and proposed 100 x 16 scale to a height of 11, so the height becomes 16
        // and the width 320. At most one of the two corrections runs: both proposed sides are at
        // least 16, so the longer natural side does not scale below that.
        width = std::ceil(MinSize.height * naturalWidth / naturalHeight);
        height = MinSize.height;
    }
    if (width < MinSize.width) {
        height = std::ceil(MinSize.width * naturalHeight / naturalWidth);
        width = MinSize.width;
    }
    return PLSize(float(width), float(height));
}

void IXPictureNode::addPictureData(const QByteArray& data, const QString& name)
{
    PL_ASSERT_PARAM(!name.isEmpty(), "name");
    // The bytes are stored before setTargetRef, whose notice may lead an observer to call image(),
    // and carried after it, because a change of target discards carried bytes.
    if (IXDocumentNode* document = documentNode()) document->packageParts().setData(data, name);
    setTargetRef(targetRefWithLocation(LocationLocal, name));
    carryPart(data);  // outside a document, until it joins one
    // The target may be unchanged while its bytes are new.
    dropImage();
}

void IXPictureNode::dropImage()
{
    m_image = QImage();
    m_failedAt.reset();
}

void IXPictureNode::notifyPropertyChange(const QString& property)
{
    // Dropped before the notices go out, so that an observer calling image() reads the new target.
    if (property == IXProperties::TargetRef) dropImage();
    IXReferenceNode::notifyPropertyChange(property);
    send(IXPictureNodeDidChangeProperty, this, property);
}

void IXPictureNode::attachToDocumentNode(IXDocumentNode* document)
{
    // The target's bytes may live in the new document: a failed attempt does not count.
    m_failedAt.reset();
    IXFloatingReferenceNode::attachToDocumentNode(document);
}

bool IXPictureNode::initWithParent(IXNode* parent, const PLXMLElement& element, PLError* error)
{
    if (!IXReferenceNode::initWithParent(parent, element, error)) return false;
    // The element may have set the subtype, so it is kept and only the type is fixed.
    initType(TypePicture, subtype());
    return readConnection(element, error);
}

PLXMLElement IXPictureNode::XMLElement(PLXMLElement parent)
{
    PLXMLElement element = referenceXMLElement(parent, "picture");
    writeConnection(element);
    return element;
}
