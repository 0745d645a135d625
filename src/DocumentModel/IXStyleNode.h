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

    // --- Deprecated: the named accessors of the typed attributes, kept while callers move to
    // value(IXStyle::...) and setValue(IXStyle::..., v). ---
    PLColor documentPageColor() const { return value(IXStyle::DocumentPageColor); }
    void setDocumentPageColor(const PLColor& v) { setValue(IXStyle::DocumentPageColor, v); }
    bool documentWordWrap() const { return value(IXStyle::DocumentWordWrap); }
    void setDocumentWordWrap(bool v) { setValue(IXStyle::DocumentWordWrap, v); }
    float documentGapVertical() const { return value(IXStyle::DocumentGapVertical); }
    void setDocumentGapVertical(float v) { setValue(IXStyle::DocumentGapVertical, v); }
    float documentGapHorizontal() const { return value(IXStyle::DocumentGapHorizontal); }
    void setDocumentGapHorizontal(float v) { setValue(IXStyle::DocumentGapHorizontal, v); }
    float documentBranchMinLength() const { return value(IXStyle::DocumentBranchMinLength); }
    void setDocumentBranchMinLength(float v) { setValue(IXStyle::DocumentBranchMinLength, v); }
    int documentLayout() const { return value(IXStyle::DocumentLayout); }
    void setDocumentLayout(int v) { setValue(IXStyle::DocumentLayout, v); }
    int documentLayoutOrientation() const { return value(IXStyle::DocumentLayoutOrientation); }
    void setDocumentLayoutOrientation(int v) { setValue(IXStyle::DocumentLayoutOrientation, v); }
    bool documentLayoutCustom() const { return value(IXStyle::DocumentLayoutCustom); }
    void setDocumentLayoutCustom(bool v) { setValue(IXStyle::DocumentLayoutCustom, v); }
    int printPageOrientation() const { return value(IXStyle::PrintPageOrientation); }
    void setPrintPageOrientation(int v) { setValue(IXStyle::PrintPageOrientation, v); }
    bool printShowDocInfo() const { return value(IXStyle::PrintShowDocInfo); }
    void setPrintShowDocInfo(bool v) { setValue(IXStyle::PrintShowDocInfo, v); }
    int branchLayoutType() const { return value(IXStyle::BranchLayoutType); }
    void setBranchLayoutType(int v) { setValue(IXStyle::BranchLayoutType, v); }
    int branchFrameType() const { return value(IXStyle::BranchFrameType); }
    void setBranchFrameType(int v) { setValue(IXStyle::BranchFrameType, v); }
    float branchLineWidth() const { return value(IXStyle::BranchLineWidth); }
    void setBranchLineWidth(float v) { setValue(IXStyle::BranchLineWidth, v); }
    int branchLineType() const { return value(IXStyle::BranchLineType); }
    void setBranchLineType(int v) { setValue(IXStyle::BranchLineType, v); }
    PLColor branchLineColor() const { return value(IXStyle::BranchLineColor); }
    void setBranchLineColor(const PLColor& v) { setValue(IXStyle::BranchLineColor, v); }
    PLColor branchFrameLineColor() const { return value(IXStyle::BranchFrameLineColor); }
    void setBranchFrameLineColor(const PLColor& v) { setValue(IXStyle::BranchFrameLineColor, v); }
    float branchFrameLineRoundness() const { return value(IXStyle::BranchFrameLineRoundness); }
    void setBranchFrameLineRoundness(float v) { setValue(IXStyle::BranchFrameLineRoundness, v); }
    int branchFillType() const { return value(IXStyle::BranchFillType); }
    void setBranchFillType(int v) { setValue(IXStyle::BranchFillType, v); }
    float branchFrameFillAngle() const { return value(IXStyle::BranchFrameFillAngle); }
    void setBranchFrameFillAngle(float v) { setValue(IXStyle::BranchFrameFillAngle, v); }
    PLColor branchFrameFillColor() const { return value(IXStyle::BranchFrameFillColor); }
    void setBranchFrameFillColor(const PLColor& v) { setValue(IXStyle::BranchFrameFillColor, v); }
    PLColor branchFrameFillAltColor() const { return value(IXStyle::BranchFrameFillAltColor); }
    void setBranchFrameFillAltColor(const PLColor& v) { setValue(IXStyle::BranchFrameFillAltColor, v); }
    int branchPicturePosition() const { return value(IXStyle::BranchPicturePosition); }
    void setBranchPicturePosition(int v) { setValue(IXStyle::BranchPicturePosition, v); }
    int branchBaseline() const { return value(IXStyle::BranchBaseline); }
    void setBranchBaseline(int v) { setValue(IXStyle::BranchBaseline, v); }
    PLColor branchTextColor() const { return value(IXStyle::BranchTextColor); }
    void setBranchTextColor(const PLColor& v) { setValue(IXStyle::BranchTextColor, v); }
    PLColor branchTextBackgroundColor() const { return value(IXStyle::BranchTextBackgroundColor); }
    void setBranchTextBackgroundColor(const PLColor& v) { setValue(IXStyle::BranchTextBackgroundColor, v); }
    int branchTextAlignment() const { return value(IXStyle::BranchTextAlignment); }
    void setBranchTextAlignment(int v) { setValue(IXStyle::BranchTextAlignment, v); }
    bool branchCollapsed() const { return value(IXStyle::BranchCollapsed); }
    void setBranchCollapsed(bool v) { setValue(IXStyle::BranchCollapsed, v); }
    float branchTextWidth() const { return value(IXStyle::BranchTextWidth); }
    void setBranchTextWidth(float v) { setValue(IXStyle::BranchTextWidth, v); }
    PLPoint branchParentOffset() const { return value(IXStyle::BranchParentOffset); }
    void setBranchParentOffset(PLPoint v) { setValue(IXStyle::BranchParentOffset, v); }
    int branchCollapserType() const { return value(IXStyle::BranchCollapserType); }
    void setBranchCollapserType(int v) { setValue(IXStyle::BranchCollapserType, v); }
    PLSize pictureSize() const { return value(IXStyle::PictureSize); }
    void setPictureSize(PLSize v) { setValue(IXStyle::PictureSize, v); }
    bool pictureKeepAspect() const { return value(IXStyle::PictureKeepAspect); }
    void setPictureKeepAspect(bool v) { setValue(IXStyle::PictureKeepAspect, v); }
    float pictureOpacity() const { return value(IXStyle::PictureOpacity); }
    void setPictureOpacity(float v) { setValue(IXStyle::PictureOpacity, v); }
    bool boundaryShow() const { return value(IXStyle::BoundaryShow); }
    void setBoundaryShow(bool v) { setValue(IXStyle::BoundaryShow, v); }
    PLColor boundaryLineColor() const { return value(IXStyle::BoundaryLineColor); }
    void setBoundaryLineColor(const PLColor& v) { setValue(IXStyle::BoundaryLineColor, v); }
    PLColor boundaryFillColor() const { return value(IXStyle::BoundaryFillColor); }
    void setBoundaryFillColor(const PLColor& v) { setValue(IXStyle::BoundaryFillColor, v); }
    float boundaryLineWidth() const { return value(IXStyle::BoundaryLineWidth); }
    void setBoundaryLineWidth(float v) { setValue(IXStyle::BoundaryLineWidth, v); }
    int boundaryLineDash() const { return value(IXStyle::BoundaryLineDash); }
    void setBoundaryLineDash(int v) { setValue(IXStyle::BoundaryLineDash, v); }
    PLColor connectionHoverColor() const { return value(IXStyle::ConnectionHoverColor); }
    void setConnectionHoverColor(const PLColor& v) { setValue(IXStyle::ConnectionHoverColor, v); }
    PLColor connectionColor() const { return value(IXStyle::ConnectionColor); }
    void setConnectionColor(const PLColor& v) { setValue(IXStyle::ConnectionColor, v); }
    PLPoint connectionOffset1() const { return value(IXStyle::ConnectionOffset1); }
    void setConnectionOffset1(PLPoint v) { setValue(IXStyle::ConnectionOffset1, v); }
    PLPoint connectionOffset2() const { return value(IXStyle::ConnectionOffset2); }
    void setConnectionOffset2(PLPoint v) { setValue(IXStyle::ConnectionOffset2, v); }
    float connectionLineWidth() const { return value(IXStyle::ConnectionLineWidth); }
    void setConnectionLineWidth(float v) { setValue(IXStyle::ConnectionLineWidth, v); }
    PLColor floatingLineColor() const { return value(IXStyle::FloatingLineColor); }
    void setFloatingLineColor(const PLColor& v) { setValue(IXStyle::FloatingLineColor, v); }
    PLColor floatingFrameColor() const { return value(IXStyle::FloatingFrameColor); }
    void setFloatingFrameColor(const PLColor& v) { setValue(IXStyle::FloatingFrameColor, v); }
    PLColor floatingFrameBackgroundColor() const { return value(IXStyle::FloatingFrameBackgroundColor); }
    void setFloatingFrameBackgroundColor(const PLColor& v) { setValue(IXStyle::FloatingFrameBackgroundColor, v); }
    float floatingFrameWidth() const { return value(IXStyle::FloatingFrameWidth); }
    void setFloatingFrameWidth(float v) { setValue(IXStyle::FloatingFrameWidth, v); }
    float floatingLineWidth() const { return value(IXStyle::FloatingLineWidth); }
    void setFloatingLineWidth(float v) { setValue(IXStyle::FloatingLineWidth, v); }
    float commentTextWidth() const { return value(IXStyle::CommentTextWidth); }
    void setCommentTextWidth(float v) { setValue(IXStyle::CommentTextWidth, v); }
    PLPoint floatingTargetOffset() const { return value(IXStyle::FloatingTargetOffset); }
    void setFloatingTargetOffset(PLPoint v) { setValue(IXStyle::FloatingTargetOffset, v); }
    PLColor floatingTextColor() const { return value(IXStyle::FloatingTextColor); }
    void setFloatingTextColor(const PLColor& v) { setValue(IXStyle::FloatingTextColor, v); }
    PLColor floatingTextBackgroundColor() const { return value(IXStyle::FloatingTextBackgroundColor); }
    void setFloatingTextBackgroundColor(const PLColor& v) { setValue(IXStyle::FloatingTextBackgroundColor, v); }
    int floatingTextAlignment() const { return value(IXStyle::FloatingTextAlignment); }
    void setFloatingTextAlignment(int v) { setValue(IXStyle::FloatingTextAlignment, v); }
    int branchFrameFillColorCount() const { return value(IXStyle::BranchFrameFillColorCount); }
    int branchLayout() const { return value(IXStyle::BranchLayout); }
    int branchConnectionCap() const { return value(IXStyle::BranchConnectionCap); }
    bool documentShowsBranchConnections() const { return value(IXStyle::DocumentShowsConnections); }
    void setDocumentShowsBranchConnections(bool v) { setValue(IXStyle::DocumentShowsConnections, v); }
    bool documentLayoutTimelineLevelDisplay() const { return value(IXStyle::TimelineLevelDisplay); }
    void setDocumentLayoutTimelineLevelDisplay(bool v) { setValue(IXStyle::TimelineLevelDisplay, v); }
    bool documentLayoutTimelineShowTitle() const { return value(IXStyle::TimelineShowTitle); }
    void setDocumentLayoutTimelineShowTitle(bool v) { setValue(IXStyle::TimelineShowTitle, v); }
    bool documentLayoutTimelineShowDurationBars() const { return value(IXStyle::TimelineShowDurationBars); }
    void setDocumentLayoutTimelineShowDurationBars(bool v) { setValue(IXStyle::TimelineShowDurationBars, v); }
    bool documentLayoutTimelineShowTimeBreaks() const { return value(IXStyle::TimelineShowTimeBreaks); }
    void setDocumentLayoutTimelineShowTimeBreaks(bool v) { setValue(IXStyle::TimelineShowTimeBreaks, v); }
    int documentLayoutTimelineScale() const { return value(IXStyle::TimelineScale); }
    void setDocumentLayoutTimelineScale(int v) { setValue(IXStyle::TimelineScale, v); }
    int printPageSpreadVertical() const { return value(IXStyle::PrintPageVCount); }
    void setPrintPageSpreadVertical(int v) { setValue(IXStyle::PrintPageVCount, v); }
    int printPageSpreadHorizontal() const { return value(IXStyle::PrintPageHCount); }
    void setPrintPageSpreadHorizontal(int v) { setValue(IXStyle::PrintPageHCount, v); }
    float printMapScale() const { return value(IXStyle::PrintPageScale); }
    void setPrintMapScale(float v) { setValue(IXStyle::PrintPageScale, v); }
    float printMapOffsetX() const { return value(IXStyle::PrintPageOffsetX); }
    void setPrintMapOffsetX(float v) { setValue(IXStyle::PrintPageOffsetX, v); }
    float printMapOffsetY() const { return value(IXStyle::PrintPageOffsetY); }
    void setPrintMapOffsetY(float v) { setValue(IXStyle::PrintPageOffsetY, v); }
    int outlineBranchNumbering() const { return value(IXStyle::DocumentNumbering); }
    void setOutlineBranchNumbering(int v) { setValue(IXStyle::DocumentNumbering, v); }
    float boundaryLineRoundness() const { return value(IXStyle::BoundaryRoundness); }
    void setBoundaryLineRoundness(float v) { setValue(IXStyle::BoundaryRoundness, v); }
    IXStyleTextAttributes branchTextAttributes() const { return textAttributes(IXStyle::BranchText); }
    void setBranchTextAttributes(const IXStyleTextAttributes& v) { setTextAttributes(IXStyle::BranchText, v); }
    std::optional<QFont> branchTextFont() const { return font(IXStyle::BranchText); }
    void setBranchTextFont(const std::optional<QFont>& v) { setFont(IXStyle::BranchText, v); }
    IXStyleTextAttributes floatingTextAttributes() const { return textAttributes(IXStyle::FloatingText); }
    void setFloatingTextAttributes(const IXStyleTextAttributes& v) { setTextAttributes(IXStyle::FloatingText, v); }
    std::optional<QFont> floatingTextFont() const { return font(IXStyle::FloatingText); }
    void setFloatingTextFont(const std::optional<QFont>& v) { setFont(IXStyle::FloatingText, v); }
    float pictureSizeWidth() const { return value(IXStyle::PictureSize).width; }
    float pictureSizeHeight() const { return value(IXStyle::PictureSize).height; }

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
    // Only the alignment is kept, as the integer name + ".alignment" (alignmentNumber); -1
    // (none) when nothing in the chain holds it.
    void setParagraphStyleValue(const std::optional<QTextOption>& value, const QString& name,
                                const std::optional<QTextOption>& defaultValue);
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
