/*
 * Keeps the attributes of one style and answers what the style shows for a name: its own value
 * first, then whatever the sheet's look-up finds. Changes to an attribute end in the two-argument
 * setValue, which registers the undo, updates the values and the key bits, tells the kept look-ups
 * and the sheet, and announces the change last. Fonts, paragraphs and text colours are put
 * together from several such attributes and split up again under the same names. A style without a
 * sheet works on its own values alone.
 */
#include "DocumentModel/IXStyleNode.h"

#include "DocumentModel/IXStyleNodeObserver.h"
#include "DocumentModel/IXStyleSheetNode.h"
#include "Platform/Text/PLFontNames.h"

#include <QFontDatabase>
#include <QStringList>

#include <algorithm>

namespace {
const QString UndoActionName = QStringLiteral("_style");
// ownValue hands this out by reference when nothing is held, so it has to outlive the call.
const IXStyleValue NoValue;

// The smallest font size that a stored font may have; smaller ones give the default font.
constexpr float MinimumFontSize = 4;
// Larger stored sizes are read as this one: a size from a file must not make the text
// system lay out or rasterise glyphs of any size it names.
constexpr float MaximumFontSize = 1000;
// Text colours at or below this alpha are left out of text attributes.
constexpr float VisibleAlpha = 0.1f;
}

IXStyleNode::IXStyleNode() = default;

// UTObserver is a virtual base, so this class has to initialise it itself, and it starts fresh.
// The key bits are copied along with the attributes because ownValue relies on them.
IXStyleNode::IXStyleNode(const IXStyleNode& other)
    : UTObserver()
    , IXNode(other)
    , m_attributes(other.m_attributes)
    , m_keyedAttributes(other.m_keyedAttributes)
{
}

IXStyleNode::~IXStyleNode() = default;

std::shared_ptr<IXNode> IXStyleNode::copy() const
{
    return std::shared_ptr<IXNode>(new IXStyleNode(*this));
}

// A null parent, or one that is not a style sheet, leaves m_styleSheet null; reads then see the
// own values only and later changes count as detached ones.
void IXStyleNode::setParentNode(IXNode* parent)
{
    // Set first: joining a document sends notices, whose observers may read this style.
    m_styleSheet = dynamic_cast<IXStyleSheetNode*>(parent);
    IXNode::setParentNode(parent);
}

IXStyleValue IXStyleNode::ownAttribute(IXStyleName name) const
{
    return ownValue(name);
}

// Relies on m_keyedAttributes agreeing with m_attributes: a clear bit for a key that is held would
// hide its value. A name without a key has a negative slot and goes straight to the search by
// text.
const IXStyleValue& IXStyleNode::ownValue(IXStyleName name) const
{
    // A key that the style does not hold needs no search.
    if (const int slot = name.slot(); slot >= 0 && !m_keyedAttributes[std::size_t(slot)]) return NoValue;
    const auto own = m_attributes.constFind(name.text());
    return own != m_attributes.constEnd() ? *own : NoValue;
}

IXStyleValue IXStyleNode::attribute(IXStyleName name) const
{
    return shownValue(name);
}

// The kept answer is asked for by slot and master alone, so it can serve only styles whose result
// depends on nothing else: an own value would come first, and a ref could bring in the master
// sheet's style of the same node.
const IXStyleValue& IXStyleNode::shownValue(IXStyleName name) const
{
    const int slot = name.slot();
    // Most reads: a key that a style naming no node does not hold, which the sheet has found
    // before.
    if (slot >= 0 && m_styleSheet && m_refId.isEmpty() && !m_keyedAttributes[std::size_t(slot)]) {
        if (const IXStyleValue* found = m_styleSheet->resolvedBefore(slot, m_master)) return *found;
    }
    // The sheet's look-up starts with the own value.
    if (const IXStyleSheetNode* sheet = styleSheet()) return sheet->shownValue(name, *this);
    return ownValue(name);
}

bool IXStyleNode::isApplicableAttribute(IXStyleName name) const
{
    if (m_type == IXStyleTypeNode || m_type == IXStyleTypeRootBranch) return true;
    return name.text() != IXStyleKeys::name(IXStyleKey::BranchFrameType);
}

// Calls that would change nothing return before the undo is registered, so they leave neither an
// undo step nor a notice.
void IXStyleNode::setValue(const IXStyleValue& value, IXStyleName name)
{
    const QString& text = name.text();
    const auto own = m_attributes.constFind(text);
    const bool hasOwn = own != m_attributes.constEnd();
    if (value.isNull()) {
        if (!hasOwn) return;
    } else {
        if (hasOwn && own->matches(value)) return;
        // Asked only when storing: a removal passes without this check, so a value that the style
        // holds can be taken out whatever its type is now.
        if (!isApplicableAttribute(name)) return;
    }
    const IXStyleValue old = hasOwn ? *own : IXStyleValue();
    // The old value is null for an attribute that was not held, and undoing then removes it again.
    // Undoing goes through setValue and so registers the opposite step in its turn.
    registerUndo(this, UndoActionName, [old, text](IXStyleNode& style) { style.setValue(old, text); });
    if (value.isNull()) {
        m_attributes.remove(text);
    } else {
        m_attributes.insert(text, value);
    }
    // A key's name that came as text must set its bit too: with "branch.frame.type" stored by text
    // and the bit left clear, a later read by key would find nothing.
    const std::optional<IXStyleKey> key = name.slot() >= 0 ? IXStyleKey(name.slot()) : IXStyleKeys::keyForName(text);
    if (key) m_keyedAttributes.set(std::size_t(*key), !value.isNull());
    // Kept look-ups and the sheet are told before the observers, so that an observer that reads
    // the style during the notice does not get an answer from before the change.
    IXStyleSheetStyles::noteValueChange(*this);
    if (IXStyleSheetNode* sheet = styleSheet()) sheet->styleDidChange();
    notifyPropertyChange(text);
}

// The shown value includes the own one. With 1 inherited and 3 held, writing 1 compares against 3
// and stores 1 as the own value; with nothing held, writing 1 stores nothing.
void IXStyleNode::setValue(const IXStyleValue& value, IXStyleName name, const IXStyleValue& defaultValue)
{
    if (value.isNull()) {
        if (m_attributes.contains(name.text())) setValue(IXStyleValue(), name);
        return;
    }
    IXStyleValue shown = attribute(name);
    // The default stands in only when the whole chain holds nothing; if it is null as well, the
    // value is stored whatever it is.
    if (shown.isNull()) shown = defaultValue;
    if (shown.isNull() || !value.matches(shown)) setValue(value, name);
}

void IXStyleNode::setAttributes(const IXStyleAttributes& attributes)
{
    for (auto it = attributes.constBegin(); it != attributes.constEnd(); ++it) setValue(it.value(), it.key());
}

void IXStyleNode::clearAttributes()
{
    // The names are copied first, because each removal alters m_attributes and an iterator over it
    // would not survive.
    const QStringList names = m_attributes.keys();
    for (const QString& name : names) setValue(IXStyleValue(), name);
}

void IXStyleNode::notifyPropertyChange(const QString& name)
{
    if (const IXStyleSheetNode* sheet = styleSheet(); sheet && sheet->isLoading()) return;
    send(IXStyleNodeDidChangeProperty, this, name);
}

QString IXStyleNode::description() const
{
    QString text = QStringLiteral("<IXStyleNode");
    if (m_type != IXStyleTypeNode) text += QStringLiteral(" type ") + QString::number(m_type);
    if (!m_refId.isEmpty()) text += QStringLiteral(" ref ") + m_refId;
    text += QStringLiteral("> {");
    for (auto it = m_attributes.constBegin(); it != m_attributes.constEnd(); ++it) {
        text += QLatin1Char(' ') + it.key() + QStringLiteral(" = ") + it.value().description() + QLatin1Char(';');
    }
    return text + QStringLiteral(" }");
}

bool IXStyleNode::initWithParent(IXNode* parent, const PLXMLElement& element, PLError* error)
{
    if (!IXNode::initWithParent(parent, element, error)) return false;
    for (PLXMLElement a = element.firstChildElement("a"); a; a = a.nextSiblingElement("a")) {
        if (error && *error) return false;
        const QString name = a.attribute("n");
        const QString text = a.attribute("v");
        if (name.isEmpty() || text.isEmpty()) continue;
        // Stored without the set-with-default rule, so an entry equal to what is inherited becomes
        // an own value and is written out again on saving. Of two entries with one name the later
        // one counts.
        setValue(IXStyleValue::fromText(a.attribute("t"), text), name);
    }
    return true;
}

PLXMLElement IXStyleNode::XMLElement(PLXMLElement parent)
{
    if (m_attributes.isEmpty()) return PLXMLElement();
    PLXMLElement element;
    if (m_type > IXStyleTypeNode && m_type < IXStyleType_Last) {
        element = parent.addChildElement(IXStyleSheetNode::styleTypeName(m_type).toLatin1());
        writeBaseXMLAttributes(element);
    } else {
        element = parent.addChildElement("style");
        writeBaseXMLAttributes(element);
        element.setAttribute("ref", m_refId);
    }
    for (auto it = m_attributes.constBegin(); it != m_attributes.constEnd(); ++it) {
        PLXMLElement a = element.addChildElement("a");
        a.setAttribute("n", it.key());
        const QString letter = it.value().typeLetter();
        if (!letter.isEmpty()) a.setAttribute("t", letter);
        a.setAttribute("v", it.value().description());
    }
    return element;
}

void IXStyleNode::setText(IXStyleName name, const QString& value, const QString& defaultValue)
{
    setValue(IXStyleValue::text(value), name, IXStyleValue::text(defaultValue));
}

// --- Fonts, paragraphs and text attributes ---

QString IXStyleNode::fontName(const QFont& font)
{
    // QFont::bold is true for weights above Medium, so a DemiBold font is also written as "-Bold"
    // and comes back as Bold. Liberation Sans in bold and italic gives "Liberation
    // Sans-BoldItalic".
    QString name = font.family();
    const bool bold = font.bold();
    const bool italic = font.italic();
    if (bold && italic) {
        name += QStringLiteral("-BoldItalic");
    } else if (bold) {
        name += QStringLiteral("-Bold");
    } else if (italic) {
        name += QStringLiteral("-Italic");
    }
    return name;
}

std::optional<QFont> IXStyleNode::fontNamed(const QString& name, float pointSize)
{
    // Family names, "Family-Style" names as fontName writes them and PostScript names as
    // other writers store them; a family that is not installed takes its substitute.
    const std::optional<PLFontNames::Face> face = PLFontNames::faceForName(name);
    if (!face) return std::nullopt;
    QFont font(face->family);
    font.setPointSizeF(pointSize);
    font.setBold(face->bold);
    font.setItalic(face->italic);
    return font;
}

std::optional<QFont> IXStyleNode::fontValue(const FontNames& names, const std::optional<QFont>& defaultValue) const
{
    // pointSizeF is -1 for a font sized in pixels; the floor makes that 0, so with no stored size
    // the check below returns such a default unchanged.
    const float defaultSize = defaultValue ? float(std::max(0.0, defaultValue->pointSizeF())) : 0.0f;
    float size = value(names.size, defaultSize);
    // Written as a negation so that a NaN size, for which the comparison is false, also gives the
    // default.
    if (!(size >= MinimumFontSize)) return defaultValue;
    size = std::min(size, MaximumFontSize);
    const QString fontNameText = value(names.name, QString());
    // An unknown name gives none here; neither the family nor the default is tried after it.
    if (!fontNameText.isEmpty()) return fontNamed(fontNameText, size);
    const QString family = value(names.family, QString());
    if (!family.isEmpty()) {
        QFont font(family);
        font.setPointSizeF(size);
        font.setWeight(QFont::Normal);
        font.setBold(value(names.bold, false));
        font.setItalic(value(names.italic, false));
        return font;
    }
    QFont font = defaultValue ? *defaultValue : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(size);
    return font;
}

namespace {

// The five attributes a font is kept in (see setFontValue), named by keys or by texts.
struct FontMembers {
    // The class's own FontNames is private, so the free function storeFont needs this struct. All
    // members have one type, so a swap in an initialiser would still compile.
    IXStyleName size, name, family, bold, italic;
};

template <typename T> void storeTyped(IXStyleNode& style, IXStyleName name, const T& value, const T& defaultValue)
{
    style.setTypedValue(name, value, defaultValue);
}

void storeFont(IXStyleNode& style, const std::optional<QFont>& value, const FontMembers& names,
               const std::optional<QFont>& defaultValue)
{
    if (!value) {
        for (const IXStyleName& member : {names.size, names.name, names.family, names.bold, names.italic})
            style.setValue(IXStyleValue(), member);
        return;
    }
    storeTyped(style, names.size, float(value->pointSizeF()), defaultValue ? float(defaultValue->pointSizeF()) : 0.0f);
    // The name shown stays when it names this very face ("ArialMT" read as Liberation Sans),
    // so that a file keeps its names through editing and saving.
    QString written = IXStyleNode::fontName(*value);
    const QString shown = style.value(names.name, QString());
    if (!shown.isEmpty() && shown != written) {
        // With "ArialMT" shown and a plain Liberation Sans written, the face found has the same
        // family and traits, and "ArialMT" stays. With the same font in bold the traits differ,
        // and "Liberation Sans-Bold" is written.
        const std::optional<PLFontNames::Face> face = PLFontNames::faceForName(shown);
        if (face && face->family.compare(value->family(), Qt::CaseInsensitive) == 0 && face->bold == value->bold()
            && face->italic == value->italic())
            written = shown;
    }
    style.setValue(IXStyleValue::text(written), names.name,
                   IXStyleValue::text(defaultValue ? IXStyleNode::fontName(*defaultValue) : QString()));
    // fontValue reads the name before the family, so an old family entry would have no effect and
    // only linger in saved files.
    style.setValue(IXStyleValue(), names.family);
    // A false default counts as none, so a plain font stores false when nothing in the chain holds
    // the trait, and also where true is inherited.
    storeTyped(style, names.bold, value->bold(), defaultValue && defaultValue->bold());
    storeTyped(style, names.italic, value->italic(), defaultValue && defaultValue->italic());
}

}  // namespace

void IXStyleNode::setFontValue(const std::optional<QFont>& value, const QString& name,
                               const std::optional<QFont>& defaultValue)
{
    const QString sizeName = name + QStringLiteral(".size");
    const QString nameName = name + QStringLiteral(".name");
    const QString familyName = name + QStringLiteral(".family");
    const QString boldName = name + QStringLiteral(".bold");
    const QString italicName = name + QStringLiteral(".italic");
    storeFont(*this, value, {sizeName, nameName, familyName, boldName, italicName}, defaultValue);
}

int IXStyleNode::alignmentNumber(Qt::Alignment alignment)
{
    // The mask drops the vertical flags but keeps AlignAbsolute, which the last test needs.
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignJustify) return 3;
    if (horizontal & Qt::AlignHCenter) return 2;
    if (horizontal & Qt::AlignRight) return 1;
    // AlignLeading has the same value as AlignLeft, so AlignAbsolute alone tells a fixed left (0)
    // from the natural side (4).
    if (horizontal & Qt::AlignLeft) return (horizontal & Qt::AlignAbsolute) ? 0 : 4;
    return -1;
}

// The inverse of alignmentNumber for 0 to 4: 1 gives right with AlignAbsolute, which
// alignmentNumber reads as 1 again. Other numbers give no flags, which it reads as -1.
Qt::Alignment IXStyleNode::alignmentFromNumber(int number)
{
    switch (number) {
    case 0: return Qt::AlignLeft | Qt::AlignAbsolute;
    case 1: return Qt::AlignRight | Qt::AlignAbsolute;
    case 2: return Qt::AlignHCenter;
    case 3: return Qt::AlignJustify;
    case 4: return Qt::AlignLeading;
    default: return Qt::Alignment();
    }
}

std::optional<QFont> IXStyleNode::fontValueForAttribute(const QString& name,
                                                        const std::optional<QFont>& defaultValue) const
{
    const QString size = name + QStringLiteral(".size");
    const QString fontName = name + QStringLiteral(".name");
    const QString family = name + QStringLiteral(".family");
    const QString bold = name + QStringLiteral(".bold");
    const QString italic = name + QStringLiteral(".italic");
    return fontValue({size, fontName, family, bold, italic}, defaultValue);
}

QTextOption IXStyleNode::paragraphStyleValueForAttribute(const QString& name,
                                                         const std::optional<QTextOption>& defaultValue) const
{
    const QString alignment = name + QStringLiteral(".alignment");
    return paragraphStyleValue(alignment, defaultValue);
}

QTextOption IXStyleNode::paragraphStyleValue(IXStyleName alignmentName, const std::optional<QTextOption>& defaultValue) const
{
    QTextOption paragraph = defaultValue.value_or(QTextOption());
    paragraph.setAlignment(alignmentFromNumber(value(alignmentName, -1)));
    return paragraph;
}

void IXStyleNode::setParagraphStyleValue(const std::optional<QTextOption>& value, const QString& name,
                                         const std::optional<QTextOption>& defaultValue)
{
    const QString alignmentName = name + QStringLiteral(".alignment");
    if (!value) {
        setValue(IXStyleValue(), alignmentName);
        return;
    }
    // -1 is not T(), so it counts as a real default: a paragraph without horizontal flags stores
    // nothing where nothing is shown, while a plain QTextOption, which is left-aligned, stores 4.
    setTyped(alignmentName, alignmentNumber(value->alignment()),
             defaultValue ? alignmentNumber(defaultValue->alignment()) : -1);
}

IXStyleTextAttributes IXStyleNode::namedTextAttributes(const TextNames& names, int group) const
{
    // A style that holds nothing and names no node with a style in the master sheet shows
    // what its master type shows, which the sheet makes once: a font costs more to make
    // than all the reads it needs.
    if (m_styleSheet && m_attributes.isEmpty() && !m_styleSheet->masterSheetStyle(*this)) {
        // Kept by group and master alone, which is enough because the style adds nothing of its
        // own and the default passed below is the empty one.
        if (std::optional<IXStyleTextAttributes>& made = m_styleSheet->resolvedTextAttributes(group, m_master); made) return *made;
        IXStyleTextAttributes attributes = textAttributesValue(names, {});
        // The slot is asked for again rather than held across textAttributesValue, whose reads go
        // through the sheet.
        m_styleSheet->resolvedTextAttributes(group, m_master) = attributes;
        return attributes;
    }
    return textAttributesValue(names, {});
}

IXStyleTextAttributes IXStyleNode::textAttributesValue(const TextNames& names, const IXStyleTextAttributes& defaultValue) const
{
    IXStyleTextAttributes result;
    result.font = fontValue(names.font, defaultValue.font);
    result.paragraphStyle = paragraphStyleValue(names.alignment, defaultValue.paragraphStyle);
    const PLColor foreground = value(names.foreground, defaultValue.foregroundColor);
    const PLColor background = value(names.background, defaultValue.backgroundColor);
    if (foreground.alpha() > VisibleAlpha) result.foregroundColor = foreground;
    if (background.alpha() > VisibleAlpha) result.backgroundColor = background;
    return result;
}

// For "branch.text" this writes "branch.text.font.size" and its four companions,
// "branch.text.alignment", "branch.text.fgcolor" and "branch.text.bgcolor". The paragraph takes
// the bare name because setParagraphStyleValue adds the ending itself.
void IXStyleNode::setTextAttributesValue(const IXStyleTextAttributes& value, const QString& name,
                                         const IXStyleTextAttributes& defaultValue)
{
    setFontValue(value.font, name + QStringLiteral(".font"), defaultValue.font);
    setParagraphStyleValue(value.paragraphStyle, name, defaultValue.paragraphStyle);
    setTyped(name + QStringLiteral(".fgcolor"), value.foregroundColor, defaultValue.foregroundColor);
    setTyped(name + QStringLiteral(".bgcolor"), value.backgroundColor, defaultValue.backgroundColor);
}

// --- Text groups ---

IXStyleNode::TextNames IXStyleNode::textNames(const IXStyleTextGroup& group)
{
    return {{group.fontSize, group.fontName, group.fontFamily, group.fontBold, group.fontItalic},
            group.alignment,
            group.foreground,
            group.background};
}

IXStyleTextAttributes IXStyleNode::textAttributes(const IXStyleTextGroup& group) const
{
    // The index picks the slot in which the sheet keeps a group's attributes; if the numbers
    // drifted apart, one group could be answered with the other's.
    static_assert(IXStyle::BranchText.index == IXStyleSheetNode::BranchTextGroup
                  && IXStyle::FloatingText.index == IXStyleSheetNode::FloatingTextGroup);
    return namedTextAttributes(textNames(group), group.index);
}

void IXStyleNode::setTextAttributes(const IXStyleTextGroup& group, const IXStyleTextAttributes& attributes)
{
    setTextAttributesValue(attributes, QLatin1String(group.prefix), {});
}

std::optional<QFont> IXStyleNode::font(const IXStyleTextGroup& group) const
{
    return fontValue(textNames(group).font, std::nullopt);
}

void IXStyleNode::setFont(const IXStyleTextGroup& group, const std::optional<QFont>& font)
{
    // By the group's keys: the same attributes as the names prefix + ".font.size" and so on,
    // found without making or hashing texts (an import sets a font on every branch).
    storeFont(*this, font, {group.fontSize, group.fontName, group.fontFamily, group.fontBold, group.fontItalic},
              std::nullopt);
}

// --- Attributes that take more than one value ---

PLColor IXStyleNode::branchFrameFillColorAtIndex(int index) const
{
    // Callers ask only while the count is positive; without colours there is nothing to wrap.
    const int count = value(IXStyle::BranchFrameFillColorCount);
    if (count <= 0) return PLColor();
    // With 3 colours, index 4 gives 4 % 3 = 1, so the colours repeat.
    if (index >= count) index %= count;
    return value(QStringLiteral("branch.frame.fill.bgcolor.[%1]").arg(index), PLColor());
}

// From 200 x 100 with keep-aspect on, a width of 50 gives a height of 50 / 200 * 100 = 25; with it
// off the height stays 100.
void IXStyleNode::setPictureSizeWidth(float width)
{
    const PLSize size = value(IXStyle::PictureSize);
    float height = size.height;
    // Without a positive width there is no proportion to keep.
    if (value(IXStyle::PictureKeepAspect) && size.width > 0) height = width / size.width * size.height;
    setValue(IXStyle::PictureSize, PLSize(width, height));
}

void IXStyleNode::setPictureSizeHeight(float height)
{
    const PLSize size = value(IXStyle::PictureSize);
    float width = size.width;
    if (value(IXStyle::PictureKeepAspect) && size.height > 0) width = height / size.height * size.width;
    setValue(IXStyle::PictureSize, PLSize(width, height));
}
