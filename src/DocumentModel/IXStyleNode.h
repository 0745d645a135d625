#pragma once

#include "DocumentModel/IXNode.h"
#include "DocumentModel/IXStyleAttribute.h"
#include "DocumentModel/IXStyleKey.h"
#include "DocumentModel/IXStyleSheetStyles.h"
#include "DocumentModel/IXStyleTextAttributes.h"
#include "DocumentModel/IXStyleValue.h"

#include <QFont>
#include <QString>
#include <QTextOption>

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <type_traits>

class IXStyleSheetNode;

// The kinds of master style of a style sheet; a style's type is its index in the list of
// names ";canvas;rootbranch;mainbranch;subbranch;subsubbranch;picture;comment;connection".
// Node styles have type 0.
enum IXStyleType : int {
    IXStyleTypeNode = 0,
    IXStyleTypeCanvas = 1,
    IXStyleTypeRootBranch = 2,
    IXStyleTypeMainBranch = 3,
    IXStyleTypeSubBranch = 4,
    IXStyleTypeSubSubBranch = 5,
    IXStyleTypePicture = 6,
    IXStyleTypeComment = 7,
    IXStyleTypeConnection = 8,
    IXStyleType_Last = 9,
};

// One style: attribute name ("branch.line.color") -> value. A style is either one of the
// master styles of a style sheet (type 1-8) or the node style of one node of the document,
// which it names by the node's id (refId). Its parent is its style sheet, which resolves an
// attribute that the style does not hold through the sheet's look-up chain.
//
// Setters follow the set-with-default rule: a value equal to what the style already shows
// (its own value, else the inherited one, else the given default) is not stored, so that a
// style keeps only what differs from its inheritance. Every change is undoable ("_style")
// and announced by attribute name (IXStyleNodeObserver), except while the sheet loads.
//
// Ownership: styles live in std::shared_ptr and are owned by their sheet.
class IXStyleNode : public IXNode {
public:
    IXStyleNode();
    ~IXStyleNode() override;

    // A style with the same own attributes (values are shared); type, master and ref are
    // left to the sheet that takes the copy.
    std::shared_ptr<IXNode> copy() const override;

    int type() const { return m_type; }
    void setType(int type)
    {
        m_type = type;
        noteOwnChange();
    }
    // The type of the master style this style inherits from; 0 for none.
    int master() const { return m_master; }
    void setMaster(int master)
    {
        m_master = master;
        noteOwnChange();
    }
    // The id of the styled node; empty for master styles.
    const QString& refId() const { return m_refId; }
    void setRefId(const QString& refId)
    {
        m_refId = refId;
        noteOwnChange();
    }

    // The parent node as a style sheet, or null.
    IXStyleSheetNode* styleSheet() const { return m_styleSheet; }
    // Keeps styleSheet() with the parent: every read asks it.
    void setParentNode(IXNode* parent) override;

    // Attributes are named by key (IXStyleKey, the typed attributes' own) or by text (names
    // from files and plug-ins); both find the same values, a key without hashing.
    // The style's own value, or none.
    IXStyleValue ownAttribute(IXStyleName name) const;
    // The own value, else the value the sheet's look-up chain finds, else none.
    IXStyleValue attribute(IXStyleName name) const;
    // Stores the value (none removes the own attribute). Nothing happens when the own value
    // already matches or the attribute does not apply to this style (isApplicableAttribute).
    void setValue(const IXStyleValue& value, IXStyleName name);
    // The set-with-default rule: none removes the own attribute; a value is stored only when
    // it differs from what the style shows (attribute(), else the default).
    void setValue(const IXStyleValue& value, IXStyleName name, const IXStyleValue& defaultValue);
    // Node styles and the root-branch master take every attribute; the other masters refuse
    // "branch.frame.type".
    bool isApplicableAttribute(IXStyleName name) const;
    const IXStyleAttributes& attributes() const { return m_attributes; }
    // setValue for each entry; own attributes that the dictionary lacks stay.
    void setAttributes(const IXStyleAttributes& attributes);
    // Removes every own attribute (each removal undoable and announced).
    void clearAttributes();
    // Announces a change of the attribute, unless the sheet is loading.
    void notifyPropertyChange(const QString& name) override;
    // A line for logs: the kind, the ref and the own attributes.
    QString description() const;

    // Reads the "a" children: name "n", value "v", type letter "t" (IXStyleValue::fromText).
    // Entries with an empty name or value are skipped. Stops with false when *error holds an
    // error.
    bool initWithParent(IXNode* parent, const PLXMLElement& element, PLError* error) override;
    // Appends the style's element (named by its master type, or "style" with "ref" for a
    // node style) with one "a" child per own attribute in ascending order of names; nothing
    // is appended (a null element is returned) when the style holds no attribute.
    PLXMLElement XMLElement(PLXMLElement parent) override;

    // --- Typed attributes (IXStyleAttribute.h): a read goes through attribute(), so
    // inheritance applies, and answers the attribute's default when nothing is found or the
    // value cannot be read as its type; a write stores through the set-with-default rule. ---
    template <typename T> T value(const IXStyleAttribute<T>& attribute) const
    {
        if (const std::optional<T> found = shownValue(attribute.key).template to<T>()) return *found;
        return attribute.defaultFor ? attribute.defaultFor(*this) : attribute.defaultValue;
    }
    template <typename T> void setValue(const IXStyleAttribute<T>& attribute, const std::type_identity_t<T>& value)
    {
        setTyped<T>(attribute.key, attribute.stored ? attribute.stored(value) : value,
                    attribute.defaultFor ? attribute.defaultFor(*this) : attribute.writeDefault);
    }
    // A read by name (files, plug-ins, the members of a group), as value(attribute).
    template <typename T> T value(IXStyleName name, const T& defaultValue) const
    {
        return shownValue(name).template to<T>().value_or(defaultValue);
    }
    // A write by name: the set-with-default rule, a default equal to T() counting as none.
    template <typename T> void setTypedValue(IXStyleName name, const T& value, const T& defaultValue)
    {
        setTyped(name, value, defaultValue);
    }
    // A font kept under a name given as text (the members name + ".size", ".name", ".family",
    // ".bold", ".italic"; see setFontValue).
    std::optional<QFont> fontValueForAttribute(const QString& name, const std::optional<QFont>& defaultValue) const;
    // Only the alignment is kept, as the integer name + ".alignment" (alignmentNumber); -1
    // (none) when nothing in the chain holds it.
    QTextOption paragraphStyleValueForAttribute(const QString& name, const std::optional<QTextOption>& defaultValue) const;
    void setParagraphStyleValue(const std::optional<QTextOption>& value, const QString& name,
                                const std::optional<QTextOption>& defaultValue);
    // The colour "branch.frame.fill.bgcolor.[i]", i taken modulo the count when it is not
    // below it; no colour when absent or when the count is not positive.
    PLColor branchFrameFillColorAtIndex(int index) const;
    // The picture's size with one side changed; with keep-aspect on, the other side follows
    // in proportion (only from a positive side).
    void setPictureSizeWidth(float width);
    void setPictureSizeHeight(float height);

    // A text group: the font (the system font of the stored size when no font is stored; none
    // below size 4), the paragraph, and the colours; the result leaves out a colour whose
    // alpha is 0.1 or less.
    IXStyleTextAttributes textAttributes(const IXStyleTextGroup& group) const;
    void setTextAttributes(const IXStyleTextGroup& group, const IXStyleTextAttributes& attributes);
    std::optional<QFont> font(const IXStyleTextGroup& group) const;
    void setFont(const IXStyleTextGroup& group, const std::optional<QFont>& font);

    // Stored paragraph alignments: 0 left, 1 right, 2 centre, 3 justified, 4 natural; -1 none.
    static int alignmentNumber(Qt::Alignment alignment);
    static Qt::Alignment alignmentFromNumber(int number);
    // The name under which a font is stored ("Liberation Sans-Bold"), and the font it names
    // (none when the system has no such family).
    static QString fontName(const QFont& font);
    static std::optional<QFont> fontNamed(const QString& name, float pointSize);

protected:
    IXStyleNode(const IXStyleNode& other);

private:
    friend class IXStyleSheetNode;

    // The attribute names of a font and of a text group (keys, from an IXStyleTextGroup).
    struct FontNames {
        IXStyleName size, name, family, bold, italic;
    };
    struct TextNames {
        FontNames font;
        IXStyleName alignment, foreground, background;
    };
    // What the style shows, and its own value, without copying: the reference holds until the
    // next look-up or change.
    const IXStyleValue& shownValue(IXStyleName name) const;
    const IXStyleValue& ownValue(IXStyleName name) const;
    std::optional<QFont> fontValue(const FontNames& names, const std::optional<QFont>& defaultValue) const;
    QTextOption paragraphStyleValue(IXStyleName alignmentName, const std::optional<QTextOption>& defaultValue) const;
    IXStyleTextAttributes textAttributesValue(const TextNames& names, const IXStyleTextAttributes& defaultValue) const;
    static TextNames textNames(const IXStyleTextGroup& group);
    // Writes by name: the set-with-default rule, with a default equal to T() counting as none.
    template <typename T> void setTyped(IXStyleName name, const T& value, const T& defaultValue)
    {
        setValue(IXStyleValue::of(value), name, defaultValue == T() ? IXStyleValue() : IXStyleValue::of(defaultValue));
    }
    // A null default is no text.
    void setText(IXStyleName name, const QString& value, const QString& defaultValue);
    // Fonts are kept in five attributes: name + ".size", ".name", ".family", ".bold",
    // ".italic". A size below 4 gives the default font; sizes above 1000 are read as 1000.
    // Otherwise the font of ".name" (none when the system has no such family), else the
    // family of ".family" with the stored traits, else the default font, else the system
    // font, at the stored size. Writing stores size, name (the family, with "-Bold",
    // "-Italic" or "-BoldItalic" for the traits) and traits, and removes ".family".
    void setFontValue(const std::optional<QFont>& value, const QString& name, const std::optional<QFont>& defaultValue);
    // The group name + ".font", the paragraph (name + ".alignment"), name + ".fgcolor" and
    // name + ".bgcolor".
    void setTextAttributesValue(const IXStyleTextAttributes& value, const QString& name,
                                const IXStyleTextAttributes& defaultValue);
    // The text attributes of a text group (group: IXStyleSheetNode::TextGroup), without default.
    IXStyleTextAttributes namedTextAttributes(const TextNames& names, int group) const;

    // Type, master and ref decide what kept look-ups find only once the style is in a sheet;
    // joining one moves the look-up count then.
    void noteOwnChange()
    {
        if (m_styleSheet)
            IXStyleSheetStyles::noteChange();
        else
            IXStyleSheetStyles::noteDetachedChange();
    }

    IXStyleSheetNode* m_styleSheet = nullptr;
    int m_type = IXStyleTypeNode;
    int m_master = 0;
    QString m_refId;
    IXStyleAttributes m_attributes;
    // The keys among the own attributes' names.
    std::bitset<IXStyleKeys::Count> m_keyedAttributes;
    // For a node's style: the master sheet's style of the same node as the sheet last found
    // it (or none), while the change count is m_masterSheetStyleAt. Kept by the sheet; owned,
    // so that a change the count missed could give a stale answer but never a released style.
    mutable std::shared_ptr<const IXStyleNode> m_masterSheetStyle;
    mutable std::uint64_t m_masterSheetStyleAt = ~std::uint64_t(0);
};
